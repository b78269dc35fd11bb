// Keyboard, timing and entry helpers of the simulation: keys with extended codes folded into
// one value, waits for a few accepted keys with the bell for any other, a numeric entry field
// with a blinking bar cursor in logical coordinates, and the pupil's identification box.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr double ticks_per_second = 18.2;
inline constexpr double blink_on_time = 0.5;     // the cursor shows for this long
inline constexpr double blink_cycle_time = 1.0;  // one show-and-hide cycle

// An ordinary key is its upper-cased character in the low byte; an extended key has 0 in the
// low byte and its scan code in the high byte.
uint16_t read_key();
// Waits for one key and discards it; an extended key is taken whole, so that its second code
// never reaches the screen after this one.
void wait_any_key();
void ring_bell();
char wait_yes_no();  // 'S' or 'N'; s and n count as their capitals
void wait_space();
void flush_keys();
void pause_seconds(double seconds);  // busy wait on the tick clock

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

// The identification box: fills nro and nome of the current trial record.
void enter_identity();
