// Menus described entirely by static records: items, eight labels and a callback.
#pragma once

#include <cstddef>
#include <cstdint>

// The fields of one item. In a menu's array every item is followed by its N option texts of
// 16 bytes each (N: the options per item, the same for all items of a menu), so the array is
// walked with a stride that depends on N. Declare the records as menu_item_with<N>.
struct menu_item {
    uint16_t type;     // menu_item_kind
    int16_t x, y;      // logical position of the text's top left corner
    int16_t visible;   // 0: never drawn nor selected
    uint16_t size;     // choice list: options in use; fields: most characters
    int32_t min, max;  // number fields: the accepted range
    int32_t value;     // choice list: index of the shown option; number fields: the number
    char text[31];     // label and text-field text; edit buffer of number fields
};

template <int N>
struct menu_item_with {
    menu_item item;
    char options[N][16];
};

enum menu_item_kind : uint16_t {
    MENU_CHOICE = 0,
    MENU_NUMBER = 1,
    MENU_TEXT = 2,
    MENU_LABEL = 3,
    MENU_MASKED_NUMBER = 4,
    MENU_MASKED_TEXT = 5
};

struct menu_label {
    char text[31];   // title, legend or prompt; empty: no legend box; 24..27: an arrow
    uint8_t key[2];  // the character as read (upper case), or 0 and the extended scan code
    int16_t x, y;    // logical position; negative: the role's default
};

// The caller's callback: code -1 when the menu opens, else the index of the item activated.
// It may change any item and set redraw flags (bit 1 text, 2 erase, 4 highlight); one signed
// byte per item, all 0 on entry. Its result is not used.
using menu_callback = int (*)(void *items, int16_t code, int8_t *redraw_flags);

// Item `index` of an array of items with `options_per_item` options each, and its options.
menu_item *menu_item_at(void *items, int16_t index, int16_t options_per_item);
char *menu_item_option(menu_item *item, int16_t option);

// Shows the menu; 1 when the accept key was pressed, 0 when the quit key was confirmed.
int16_t menu_run(void *items, int16_t count, int16_t options_per_item, menu_label *labels,
                 menu_callback callback, int16_t border);
