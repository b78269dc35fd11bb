// The terminal backend for the text programs: the 80 x 25 text screen drawn in the terminal's
// own encoding, keys read without echo, Escape taken promptly. The terminal is put back on
// every exit, a signal included.
#include <chrono>
#include <string>

#include "platform/backends/desktop/desktop_dialog.h"
#include "platform/backends/terminal/terminal_curses.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"

namespace platform {
namespace {

namespace cs = curses_side;
using dos::internal::steady_now_us;
uint64_t shown_generation = UINT64_MAX;

std::string open(dos::program_kind kind) {
    if (kind != dos::program_kind::text)
        return "the terminal shows text programs; graphics programs use the window";
    if (std::string why = cs::start(); !why.empty()) return why;
    dos::internal::set_emergency_restore(cs::emergency_restore);
    shown_generation = UINT64_MAX;
    return {};
}

cs::text_screen screen_of(const dos::display::text_characters &text) {
    return {text.cells, text.columns, text.rows};
}

// As on DOS, the program's last screen stays in the terminal when it ends.
void close() { cs::stop(screen_of(dos::display::text_screen_characters())); }

std::string open_screen(int, int) { return "the terminal cannot show graphics"; }

void present() {
    const dos::display::text_characters text = dos::display::text_screen_characters();
    if (text.generation == shown_generation) return;
    cs::draw(screen_of(text), text.cursor_column, text.cursor_row);
    shown_generation = text.generation;
}

uint16_t code_of(int32_t key) {
    using dos::internal::code_of_character;
    using dos::internal::extended_key;
    switch (key) {
    case cs::up: return extended_key(dos::SCAN_UP);
    case cs::down: return extended_key(dos::SCAN_DOWN);
    case cs::left: return extended_key(dos::SCAN_LEFT);
    case cs::right: return extended_key(dos::SCAN_RIGHT);
    case cs::home: return extended_key(dos::SCAN_HOME);
    case cs::end: return extended_key(dos::SCAN_END);
    case cs::page_up: return extended_key(dos::SCAN_PGUP);
    case cs::page_down: return extended_key(dos::SCAN_PGDN);
    case cs::insert: return extended_key(dos::SCAN_INS);
    case cs::erase: return extended_key(dos::SCAN_DEL);
    case cs::backspace: return code_of_character(dos::KEY_BACKSPACE);
    case cs::enter: return code_of_character(dos::KEY_ENTER);
    case cs::escape: return code_of_character(dos::KEY_ESCAPE);
    case cs::tab: return code_of_character(dos::KEY_TAB);
    default: break;
    }
    if (key <= cs::f1 && key >= cs::f10) return extended_key(dos::SCAN_F1 + (cs::f1 - key));
    if (key < 0) return 0;  // what has no DOS code
    return dos::internal::key_of_typed_character(static_cast<char32_t>(key));
}

// Takes one key waiting at most timeout_ms; false when nothing came.
bool take_key(int timeout_ms) {
    int32_t key = cs::read_key(timeout_ms);
    if (key == cs::no_key) return false;
    if (key == cs::resized)
        shown_generation = UINT64_MAX;
    else if (uint16_t code = code_of(key))
        dos::internal::press_key(code);
    return true;
}

void pump(dos::pump_kind, uint64_t sleep_until_us) {
    while (take_key(0)) {}
    present();
    uint64_t now = steady_now_us();
    if (sleep_until_us <= now) return;
    int ms = static_cast<int>((sleep_until_us - now + 999) / 1000);
    if (take_key(ms))  // wakes early for input (or a signal)
        while (take_key(0)) {}
    present();
}

}  // namespace

// A terminal has no speaker to hold a note on, only its bell; graphics never opens, so there
// is no screen to close or change.
const dos::backend terminal_backend = {
    .name = "terminal",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = open,
    .pump = pump,
    .now_us = steady_now_us,
    .close = close,
    .open_screen = open_screen,
    .bell = cs::ring,
    .show_fatal = show_fatal_dialog,
};

}  // namespace platform
