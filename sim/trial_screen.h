// The trial screen: one problem run, trial after trial, until the pupil declines to go on.
#pragma once

#include <cstdint>

#include "sim/main_menu.h"

// Runs the problem of the menu's choice (0: drawn at random) until the pupil answers N.
void run_problem(main_menu_item *menu);

void draw_scale_screen();  // the metre scale, the world-record box and the quantity box
void clear_trial_areas();  // blanks what changes from trial to trial

// Logical x that centres a text of the current style on x = 240 (the boxes), or on the whole
// width of the screen.
int16_t box_centred_x(const char *text);
int16_t screen_centred_x(const char *text);
