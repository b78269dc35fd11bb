#include "platform/backends/terminal/terminal_curses.h"

#define NCURSES_WIDECHAR 1
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <curses.h>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "platform/dos/translation.h"

namespace platform::curses_side {
namespace {

constexpr int escape_delay_ms = 25;  // an Escape alone is taken after this long

SCREEN *screen = nullptr;
termios saved_terminal{};
bool saved = false;
int wake = -1;
// ncurses learns of a resize from SIGWINCH. The signal is held back except while a wait for a
// key sleeps, so that one that comes just before the sleep ends it rather than being noticed
// only at the next key.
sigset_t mask_before{}, mask_while_waiting{};
bool mask_changed = false;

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

// A line of UTF-8 text at a row, cut to the terminal's width.
void show_line(int row, const std::string &utf8) {
    std::wstring wide(utf8.size() + 1, L'\0');
    const std::size_t length = std::mbstowcs(wide.data(), utf8.c_str(), wide.size());
    if (length == static_cast<std::size_t>(-1)) return;
    mvaddnwstr(row, 0, wide.c_str(), COLS);
}

// In a terminal too small for the screen nothing of it is drawn, so that no one reads a
// listing with columns or rows cut off: three short lines tell what size is needed.
void show_size_needed(text_screen wanted) {
    char lines[3][80];
    std::snprintf(lines[0], sizeof lines[0], "%s", dos::translated("Terminal too small"));
    std::snprintf(lines[1], sizeof lines[1], dos::translated("needs %d x %d"), wanted.columns,
                  wanted.rows);
    std::snprintf(lines[2], sizeof lines[2], dos::translated("has %d x %d"), COLS, LINES);
    werase(stdscr);
    for (int r = 0; r < 3 && r < LINES; ++r) show_line(r, lines[r]);
    refresh();
}

int32_t key_now() {
    timeout(0);
    wint_t key = 0;
    int kind = get_wch(&key);
    if (kind == ERR) return no_key;
    if (kind == KEY_CODE_YES) {
        if (key == KEY_RESIZE) clearok(stdscr, TRUE);
        return special_of(key);
    }
    return character_of(key);
}

}  // namespace

std::string start(int wake_fd) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return dos::translated("standard input and output must be a terminal");
    saved = tcgetattr(STDIN_FILENO, &saved_terminal) == 0;
    // Only the character type follows the user's locale: number formatting stays as DOS had it.
    // Under the bare C locale, which has no letters beyond ASCII, UTF-8 is assumed, as nearly
    // every terminal speaks it today; otherwise the accented letters could not be shown.
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    screen = newterm(nullptr, stdout, stdin);
    if (!screen) return dos::translated("the terminal type (TERM) is not known");
    set_escdelay(escape_delay_ms);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    wake = wake_fd;
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    mask_changed = sigprocmask(SIG_BLOCK, &resize, &mask_before) == 0;
    mask_while_waiting = mask_before;
    sigdelset(&mask_while_waiting, SIGWINCH);
    return {};
}

void stop(text_screen last) {
    if (!screen) return;
    endwin();
    delscreen(screen);
    screen = nullptr;
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    if (mask_changed) sigprocmask(SIG_SETMASK, &mask_before, nullptr);
    mask_changed = false;
    leave_on_terminal(last);
}

void emergency_restore() {
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    static const char reset[] = "\033[?1049l\033[?25h\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
}

bool shows(text_screen wanted) { return COLS >= wanted.columns && LINES >= wanted.rows; }

void draw(text_screen shown, int cursor_column, int cursor_row) {
    if (!screen) return;
    if (!shows(shown)) return show_size_needed(shown);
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
    const int32_t key = key_now();
    if (key != no_key || timeout_ms == 0) return key;
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {wake, POLLIN, 0}};
    const timespec limit = {timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    const int ready = ppoll(watched, wake >= 0 ? 2 : 1, timeout_ms < 0 ? nullptr : &limit,
                            mask_changed ? &mask_while_waiting : nullptr);
    if (ready > 0 && (watched[0].revents & (POLLHUP | POLLERR | POLLNVAL))) return hung_up;
    return key_now();  // a key, a resize, or nothing (the time is up, or a signal came)
}

void ring() {
    if (screen) beep();
}

}  // namespace platform::curses_side
