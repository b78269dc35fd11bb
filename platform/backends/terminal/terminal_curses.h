// The ncurses side of the terminal backend, kept apart from dos.h: curses.h defines getch,
// KEY_ENTER and their kin as macros, which dos.h declares as names.
#pragma once

#include <cstdint>
#include <string>

namespace platform::curses_side {

// What the terminal typed: a Unicode character (0 or more), or one of these.
enum special_key : int32_t {
    no_key = -1,
    resized = -2,
    up = -3,
    down = -4,
    left = -5,
    right = -6,
    home = -7,
    end = -8,
    page_up = -9,
    page_down = -10,
    insert = -11,
    erase = -12,
    backspace = -13,
    enter = -14,
    escape = -15,
    tab = -16,
    other = -17,
    hung_up = -18,  // the terminal went away
    f1 = -101,
    f10 = -110,  // f1 - (n - 1) for Fn
};

// A screen of text: one Unicode character a cell, row by row.
struct text_screen {
    const char32_t *cells;
    int columns, rows;
};

// Why the terminal cannot be taken; empty once it is. A wait for a key ends early when wake_fd
// (the run-time's signal pipe) becomes readable.
std::string start(int wake_fd);
// Gives the terminal back; the screen that was shown last is written into the terminal's own
// screen, where it stays, the cursor on the line below it. Safe to call twice.
void stop(text_screen last);
void emergency_restore();  // async-signal-safe
// Shows the screen, or, in a terminal smaller than the screen, the size needed and the size
// it has, until it is large enough.
void draw(text_screen screen, int cursor_column, int cursor_row);
bool shows(text_screen screen);  // the terminal is large enough for the screen
// Waits at most timeout_ms for a key (-1: until one comes, the terminal is resized or goes away,
// or a signal comes), without waking before then.
int32_t read_key(int timeout_ms);
void ring();

}  // namespace platform::curses_side
