// The main menu "OPÇÖES VERDANTO": the label "Problema" and the choice list of the problem,
// "Ao Acaso" (drawn at random) and "1" to "6". The records keep the choice between visits.
#pragma once

#include <cstdint>

#include "toolkit/menus/menu.h"

inline constexpr int16_t main_menu_options = 7;
inline constexpr int16_t main_menu_item_count = 2;
using main_menu_item = menu_item_with<main_menu_options>;

extern main_menu_item main_menu_items[main_menu_item_count];
extern menu_label main_menu_labels[8];

// The choice list's value: 0 for "Ao Acaso", else the problem number.
int32_t &problem_choice();

// Opening the menu (code -1) frames its items with a rectangle in colour 2.
int main_menu_callback(void *items, int16_t code, int8_t *redraw_flags);

// Runs the main menu: 1 when a choice was accepted with Enter, 0 when quitting was confirmed.
int16_t run_main_menu();
