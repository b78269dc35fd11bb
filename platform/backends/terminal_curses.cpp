/*
 * Runs a full-screen text terminal through ncurses. A successful start sets the shared screen
 * pointer, without which drawing, reading keys, ringing and stopping do nothing. Drawing copies a
 * grid of characters into curses, and reading turns its input into one number, a character or a
 * special key. The emergency path goes round curses and uses only the saved modes.
 */
#include "platform/backends/terminal_curses.h"

// Has to precede curses.h, which declares the wide-character calls used below only when this is
// set.
#define NCURSES_WIDECHAR 1
#include <clocale>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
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
    // Function keys count downwards: F3 is 2 above KEY_F(1), so it gives f1 - 2.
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

}  // namespace

std::string start() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "standard input and output must be a terminal";
    // Taken before newterm and cbreak change the modes, so that stopping can put the user's own
    // back.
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

void stop() {
    if (!screen) return;
    // endwin needs the screen that delscreen frees, so it goes first; the null pointer then turns
    // a second stop into a no-op.
    endwin();
    delscreen(screen);
    screen = nullptr;
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
}

void emergency_restore() {
    if (saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    // Leaves the alternate screen, shows the cursor and starts a new line.
    static const char reset[] = "\033[?1049l\033[?25h\r\n";
    ssize_t ignored = write(STDOUT_FILENO, reset, sizeof reset - 1);
    (void)ignored;
}

void draw(const char32_t *cells, int columns, int rows, int cursor_column, int cursor_row) {
    if (!screen) return;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            wchar_t text[2] = {static_cast<wchar_t>(cells[r * columns + c]), 0};
            cchar_t cell;
            setcchar(&cell, text, A_NORMAL, 0, nullptr);
            mvadd_wch(r, c, &cell);
        }
    }
    // The caller counts from 1 and curses from 0: column 1, row 1 becomes 0, 0.
    move(cursor_row - 1, cursor_column - 1);
    refresh();
}

int32_t read_key(int timeout_ms) {
    if (!screen) return no_key;
    // Negative waits without limit, 0 only polls.
    timeout(timeout_ms);
    wint_t key = 0;
    int kind = get_wch(&key);
    if (kind == ERR) return no_key;
    if (kind == KEY_CODE_YES) {
        // The next refresh then repaints the whole terminal, not just the changed cells.
        if (key == KEY_RESIZE) clearok(stdscr, TRUE);
        return special_of(key);
    }
    return character_of(key);
}

void ring() {
    if (screen) beep();
}

}  // namespace platform::curses_side
