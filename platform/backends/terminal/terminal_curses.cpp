#include "platform/backends/terminal/terminal_curses.h"

#define NCURSES_WIDECHAR 1
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <curses.h>
#include <cwchar>
#include <langinfo.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace platform::curses_side {
namespace {

constexpr int escape_delay_ms = 25;  // an Escape alone is taken after this long

SCREEN *screen = nullptr;
termios saved_terminal{};
bool saved = false;

int32_t special_of(wint_t key) {
    switch (key) {
    case KEY_RESIZE: return resized;
    case KEY_UP: return up;
    case KEY_DOWN: return down;
    case KEY_LEFT: return left;
    case KEY_RIGHT: return right;
    case KEY_HOME: return home;
    case KEY_END: return end;
    case KEY_PPAGE: return page_up;
    case KEY_NPAGE: return page_down;
    case KEY_IC: return insert;
    case KEY_DC: return erase;
    case KEY_BACKSPACE: return backspace;
    case KEY_ENTER: return enter;
    default: break;
    }
    if (key >= static_cast<wint_t>(KEY_F(1)) && key <= static_cast<wint_t>(KEY_F(10)))
        return f1 - static_cast<int32_t>(key - KEY_F(1));
    return other;
}

int32_t character_of(wint_t key) {
    switch (key) {
    case 27: return escape;
    case '\r':
    case '\n': return enter;
    case 8:
    case 127: return backspace;
    case '\t': return tab;
    default: return static_cast<int32_t>(key);
    }
}

// A row of the screen in the terminal's encoding, without its trailing blanks; a character that
// the encoding lacks is written as "?".
std::string encoded_row(const char32_t *cells, int columns) {
    int length = columns;
    while (length > 0 && cells[length - 1] == U' ') --length;
    std::string text;
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    for (int c = 0; c < length; ++c) {
        std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cells[c]), &state);
        if (n == static_cast<std::size_t>(-1)) {
            state = {};
            text += '?';
        } else {
            text.append(bytes, n);
        }
    }
    return text;
}

// The screen down to its last row that is not blank, written where the terminal's cursor is,
// as plain lines: the terminal's own screen keeps it once the program has ended.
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

// In a terminal too small for the screen nothing of it is drawn, so that no one reads a
// listing with columns or rows cut off: three short lines tell what size is needed.
void show_size_needed(text_screen wanted) {
    char lines[3][40];
    std::snprintf(lines[0], sizeof lines[0], "Terminal too small");
    std::snprintf(lines[1], sizeof lines[1], "needs %d x %d", wanted.columns, wanted.rows);
    std::snprintf(lines[2], sizeof lines[2], "has %d x %d", COLS, LINES);
    werase(stdscr);
    for (int r = 0; r < 3 && r < LINES; ++r) mvaddnstr(r, 0, lines[r], COLS);
    refresh();
}

}  // namespace

std::string start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    saved = tcgetattr(STDIN_FILENO, &saved_terminal) == 0;
    // Only the character type follows the user's locale: number formatting stays as DOS had it.
    // Under the bare C locale, which has no letters beyond ASCII, UTF-8 is assumed, as nearly
    // every terminal speaks it today; otherwise the accented letters could not be shown.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) return "the terminal type (TERM) is not known";
    set_escdelay(escape_delay_ms);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    return {};
}

void stop(text_screen last) {
    if (!screen) return;
    endwin();
    delscreen(screen);
    screen = nullptr;
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    leave_on_terminal(last);
}

void emergency_restore() {
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    static const char reset[] = "\033[?1049l\033[?25h\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
}

void draw(text_screen shown, int cursor_column, int cursor_row) {
    if (!screen) return;
    if (COLS < shown.columns || LINES < shown.rows) return show_size_needed(shown);
    for (int r = 0; r < shown.rows; ++r) {
        for (int c = 0; c < shown.columns; ++c) {
            wchar_t text[2] = {static_cast<wchar_t>(shown.cells[r * shown.columns + c]), 0};
            cchar_t cell;
            setcchar(&cell, text, A_NORMAL, 0, nullptr);
            mvadd_wch(r, c, &cell);
        }
    }
    move(cursor_row - 1, cursor_column - 1);
    refresh();
}

int32_t read_key(int timeout_ms) {
    if (!screen) return no_key;
    timeout(timeout_ms);
    wint_t key = 0;
    int kind = get_wch(&key);
    if (kind == ERR) return no_key;
    if (kind == KEY_CODE_YES) {
        if (key == KEY_RESIZE) clearok(stdscr, TRUE);
        return special_of(key);
    }
    return character_of(key);
}

void ring() {
    if (screen) beep();
}

}  // namespace platform::curses_side
