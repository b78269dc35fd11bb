// The numeric entry field of the trial screen, where the quantities of the ingredients are
// typed: digits and one full stop, a blinking bar cursor in logical coordinates.
#pragma once

#include <cstdint>

inline constexpr double blink_on_time = 0.5;     // the cursor shows for this long
inline constexpr double blink_cycle_time = 1.0;  // one show-and-hide cycle

// One key of a number field, with the cursor bar blinking at the logical point (x, y):
// a digit, '.', backspace (8) or Enter (13); any other key rings the bell.
char read_entry_key(int16_t x, int16_t y);

// What a number field does with one accepted key (pure, so the rules can be tried alone).
struct number_entry {
    char *text;  // room for max_length characters and the NUL
    int16_t max_length;
    int16_t count;
    bool has_point;
};
enum class entry_change { none, appended, removed, done };
entry_change apply_entry_key(number_entry &entry, char key);

// Reads digits and at most one full stop at the logical point (x, y), the text's top left
// corner; returns text, empty when Enter came first.
char *read_number_field(char *text, int16_t x, int16_t y, int16_t max_length);
