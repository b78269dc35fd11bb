// Editing a menu's number and text fields in place on the graphics screen.
#pragma once

#include <cstdint>

#include "toolkit/menus/menu.h"

// The most characters a field takes: the box sample of a number field and its terminator,
// and a text field's entry, must fit in the item's 31-byte text.
inline constexpr uint16_t number_field_size_limit = 29;
inline constexpr uint16_t text_field_size_limit = 30;
// The item's size, capped at the limit of its kind (number or text, masked or not).
uint16_t field_size(const menu_item *item);

// Edits a number field (kinds 1 and 4); Enter ends. An empty or out-of-range entry keeps the
// old value, writes it back to text and rings the bell.
void edit_number_field(menu_item *item, bool masked);
// Edits a text field (kinds 2 and 5); Enter ends. An empty entry keeps the old text.
void edit_text_field(menu_item *item, bool masked);

// Waits for a key while an underscore blinks at the device point; returns the key's character
// code, 0 for an extended key.
uint8_t read_key_blinking(int16_t x, int16_t y);
