// The operations that menu_run is built from, over one record of the running menu's state.
// Only the menu sources and their tests include this header.
#pragma once

#include <cstdint>

#include "toolkit/graphics/logical.h"
#include "toolkit/menus/menu.h"

// A running menu: the caller's records, the redraw flags it took and the current item.
struct menu_state {
    void *items;
    int16_t count;
    int16_t options_per_item;
    menu_label *labels;
    menu_callback callback;
    int8_t *redraw_flags;  // one byte per item
    int16_t current_index;
    menu_item *current;
};

// Label roles, by index in the array of eight.
enum menu_label_role : int16_t {
    LABEL_TITLE = 0,
    LABEL_PREVIOUS = 1,
    LABEL_NEXT = 2,
    LABEL_ACTIVATE = 3,
    LABEL_ACCEPT = 4,
    LABEL_QUIT = 5,
    LABEL_CONFIRM = 6,
    LABEL_CANCEL = 7
};

// Redraw bits, set by the callback and used by draw_menu_item.
enum menu_redraw_bits : int16_t { REDRAW_TEXT = 1, REDRAW_ERASE = 2, REDRAW_HIGHLIGHT = 4 };

// ---- Records (menu_records.cpp) --------------------------------------------------------------
bool menu_item_selectable(const menu_item *item);
void step_choice(menu_item *item);
void clamp_item(menu_item *item);
void mask_text(char *text);
// The text an item shows, masked where its kind asks; out holds 32 bytes.
void menu_item_shown_text(const menu_item *item, int16_t options_per_item, char *out);

// ---- Navigation (menu_navigation.cpp) -------------------------------------------------------
void next_menu_item(menu_state *menu);
void prev_menu_item(menu_state *menu);
// Steps with next_menu_item or prev_menu_item until the current item is selectable.
void step_to_selectable(menu_state *menu, void (*step)(menu_state *));
// Reads keys until one matches the key of a label first ... last; returns that label's index.
int16_t read_menu_key(const menu_label *labels, int16_t first, int16_t last);

// ---- Drawing (menu_drawing.cpp) -------------------------------------------------------------
// "M" in the menu's text style, and the legend row's default top y.
struct menu_metrics {
    int16_t letter_width;   // W
    int16_t letter_height;  // H
    int16_t legend_y;       // B = device max y - 2H
};
menu_metrics current_menu_metrics();
point label_point(const menu_label *label, int16_t default_x, int16_t default_y);
void draw_menu(menu_state *menu, int16_t border);
void draw_menu_title(const menu_label *labels);
void draw_menu_border();
void draw_confirm_prompt(const menu_label *labels);
// Fills the box of the quit question's ink, in the current fill settings.
void bar_confirm_prompt_ink(const menu_label *labels);
void draw_menu_item(const menu_item *item, int16_t options_per_item, int16_t flags);

// ---- Key legend (menu_legend.cpp) -----------------------------------------------------------
// The device points of the legend boxes of labels 1 ... 5 (out[0] is label 1's).
void legend_points(const menu_label *labels, point out[5]);
void draw_key_legend(const menu_label *labels, bool accept_alone);
void clear_key_legend(const menu_label *labels);

// ---- The loop (menu_run.cpp) ----------------------------------------------------------------
void refresh_menu(menu_state *menu, int16_t code);
void activate_item(menu_item *item, const menu_label *labels);
