// The terminal itself for the terminal backend, kept apart from dos.h: its modes, its size, its
// keys (terminal_tty.cpp) and the screen drawn on it (terminal_drawing.cpp), through the
// terminal's own description (terminal_description.h), as a pager does, with no screen
// library between.
#pragma once

#include <cstdint>
#include <string>

namespace platform::tty {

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
// Gives the terminal back; the screen that was shown last (cells null: none) is written into
// the terminal's own screen, where it stays, the cursor on the line below it. Safe to call
// twice.
void stop(text_screen last);
void emergency_restore();  // async-signal-safe
// Waits at most timeout_ms for a key (-1: until one comes, the terminal is resized or goes away,
// or a signal comes), without waking before then.
int32_t read_key(int timeout_ms);
void ring();
int columns();  // the terminal's size now
int rows();
void write_all(const std::string &bytes);  // to the terminal, whole

// Shows the screen, or, in a terminal smaller than the screen, the size needed and the size
// it has, until it is large enough: what changed since the last call, in one write.
void draw(text_screen screen, int cursor_column, int cursor_row);
bool shows(text_screen screen);  // the terminal is large enough for the screen
void drawing_lost();             // what the terminal shows is unknown: the next draw clears it
// The screen down to its last row that is not blank, as plain lines where the terminal's
// cursor is (once the terminal's own screen is back).
void leave_on_terminal(text_screen last);

}  // namespace platform::tty
