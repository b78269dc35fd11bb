// The text screen written to the terminal: the cells that changed since the last page, the
// cursor moves to them and their text in the terminal's encoding, gathered and written at once
// (a screen library writes each piece between two cursor moves with a system call of its own,
// some four hundred for a page of the listing). The first page, and the first after a resize,
// clears the terminal first.
#include "platform/backends/terminal/terminal_tty.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/backends/terminal/terminal_description.h"
#include "platform/dos/translation.h"

namespace platform::tty {
namespace {

// Unchanged cells between two changed ones are written again when that is shorter than the
// cursor move past them.
constexpr int cells_worth_a_move = 8;

std::u32string written;  // what the terminal shows, row by row; empty while unknown

void move_to(std::string &out, int row, int column) {
    out += with_parameters(capability("cup"), row, column);
}

void clear_terminal(std::string &out) {
    if (const char *clear = capability("clear")) out += clear;
}

// Characters in the terminal's encoding; one that the encoding lacks is written as "?".
std::string encoded(const char32_t *cells, int count) {
    std::string text;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (int c = 0; c < count; ++c) {
        const std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cells[c]), &state);
        if (n == static_cast<std::size_t>(-1)) {
            state = {};
            text += '?';
        } else {
            text.append(bytes, n);
        }
    }
    return text;
}

// A row without its trailing blanks, in the terminal's encoding.
std::string encoded_row(const char32_t *cells, int columns) {
    int length = columns;
    while (length > 0 && cells[length - 1] == U' ') --length;
    return encoded(cells, length);
}

// A line of UTF-8 text at a row, cut to the terminal's width.
void add_line(std::string &out, int row, const char *utf8) {
    std::u32string cells;
    std::mbstate_t state{};
    const char *at = utf8;
    for (wchar_t c; *at && static_cast<int>(cells.size()) < columns();) {
        const std::size_t n = std::mbrtowc(&c, at, MB_LEN_MAX, &state);
        if (n == 0 || n > MB_LEN_MAX) break;
        cells += static_cast<char32_t>(c);
        at += n;
    }
    move_to(out, row, 0);
    out += encoded(cells.data(), static_cast<int>(cells.size()));
}

// In a terminal too small for the screen nothing of it is drawn, so that no one reads a
// listing with columns or rows cut off: three short lines tell what size is needed.
void show_size_needed(text_screen wanted) {
    char lines[3][80];
    std::snprintf(lines[0], sizeof lines[0], "%s", dos::translated("Terminal too small"));
    std::snprintf(lines[1], sizeof lines[1], dos::translated("needs %d x %d"), wanted.columns,
                  wanted.rows);
    std::snprintf(lines[2], sizeof lines[2], dos::translated("has %d x %d"), columns(), rows());
    std::string out;
    clear_terminal(out);
    for (int r = 0; r < 3 && r < rows(); ++r) add_line(out, r, lines[r]);
    write_all(out);
    written.clear();
}

}  // namespace

bool shows(text_screen wanted) { return columns() >= wanted.columns && rows() >= wanted.rows; }

void drawing_lost() { written.clear(); }

void draw(text_screen shown, int cursor_column, int cursor_row) {
    if (!shows(shown)) return show_size_needed(shown);
    std::string out;
    const std::size_t cells = static_cast<std::size_t>(shown.columns) * shown.rows;
    if (written.size() != cells) {
        clear_terminal(out);
        written.assign(cells, U' ');
    }
    // The bottom right cell of a terminal of just the screen's size is left alone: writing it
    // would scroll a terminal that wraps at its right margin.
    const bool last_cell_scrolls =
        rows() == shown.rows && columns() == shown.columns && has_flag("am");
    for (int r = 0; r < shown.rows; ++r) {
        const char32_t *now = shown.cells + r * shown.columns;
        char32_t *was = written.data() + static_cast<std::size_t>(r) * shown.columns;
        const int end =
            r == shown.rows - 1 && last_cell_scrolls ? shown.columns - 1 : shown.columns;
        for (int c = 0; c < end;) {
            if (now[c] == was[c]) {
                ++c;
                continue;
            }
            int run_end = c + 1, same = 0;
            for (int k = c + 1; k < end && same < cells_worth_a_move; ++k) {
                same = now[k] == was[k] ? same + 1 : 0;
                if (same == 0) run_end = k + 1;
            }
            move_to(out, r, c);
            out += encoded(now + c, run_end - c);
            std::copy(now + c, now + run_end, was + c);
            c = run_end;
        }
    }
    move_to(out, cursor_row - 1, cursor_column - 1);
    write_all(out);
}

void leave_on_terminal(text_screen last) {
    int rows = last.rows;
    while (rows > 0 && encoded_row(last.cells + (rows - 1) * last.columns, last.columns).empty())
        --rows;
    for (int r = 0; r < rows; ++r) {
        std::fputs(encoded_row(last.cells + r * last.columns, last.columns).c_str(), stdout);
        std::fputs("\r\n", stdout);
    }
    std::fflush(stdout);
}

}  // namespace platform::tty
