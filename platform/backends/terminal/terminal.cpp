// The terminal backend for the text programs: the 80 x 25 text screen drawn in the terminal's
// own encoding, keys read without echo, Escape taken promptly. The terminal is put back on
// every exit, a signal included. A page is written to the terminal once the program has
// written it (the display's frame gate), and a program blocked on a key sleeps until a key, a
// resize, a signal or a hang-up comes.
#include <csignal>
#include <string>

#include "platform/backends/terminal/terminal_curses.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"
#include "platform/dos/translation.h"

namespace platform {
namespace {

namespace cs = curses_side;
using dos::internal::steady_now_us;

// A terminal that went away ends the program as the hang-up signal would.
constexpr int status_when_hung_up = 128 + SIGHUP;

std::string open(dos::program_kind kind) {
    if (kind != dos::program_kind::text)
        return dos::translated(
            "the terminal shows text programs; graphics programs use the window");
    if (std::string why = cs::start(dos::internal::signal_wake_fd()); !why.empty()) return why;
    dos::internal::set_emergency_restore(cs::emergency_restore);
    return {};
}

cs::text_screen screen_of(const dos::display::text_characters &text) {
    return {text.cells, text.columns, text.rows};
}

// As on DOS, the program's last screen stays in the terminal when it ends.
void close() { cs::stop(screen_of(dos::display::text_screen_characters())); }

std::string open_screen(int, int) { return dos::translated("the terminal cannot show graphics"); }

void draw(const dos::display::text_characters &text) {
    cs::draw(screen_of(text), text.cursor_column, text.cursor_row);
}

uint64_t present_if_due(dos::pump_kind kind) {
    return dos::display::present_text_when_due(draw, kind);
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

// Takes one key, waiting at most timeout_ms for it (-1: as long as nothing happens); false
// when nothing came. While the terminal is too small to show the screen, a key is not given
// to the program: it would turn a page that no one has seen.
bool take_key(int timeout_ms) {
    const int32_t key = cs::read_key(timeout_ms);
    if (key == cs::no_key) return false;
    if (key == cs::hung_up) dos::internal::end_from_outside(status_when_hung_up);
    const dos::display::text_characters text = dos::display::text_screen_characters();
    if (key == cs::resized)
        dos::display::redraw();
    else if (!cs::shows(screen_of(text)))
        return true;
    else if (uint16_t code = code_of(key))
        dos::internal::press_key(code);
    return true;
}

void pump(dos::pump_kind kind, uint64_t sleep_until_us) {
    while (take_key(0)) {}
    const uint64_t frame_due = present_if_due(kind);
    if (!dos::internal::key_buffer_empty() && kind == dos::pump_kind::key_wait) return;
    const uint64_t until = frame_due ? std::min(frame_due, sleep_until_us) : sleep_until_us;
    const uint64_t now = steady_now_us();
    if (until <= now) return;
    // Rounded up: waking before the time would only spin until it comes.
    const int ms = until == dos::until_input ? -1 : static_cast<int>((until - now + 999) / 1000);
    if (take_key(ms))
        while (take_key(0)) {}
    present_if_due(kind);
}

}  // namespace

// A terminal has no speaker to hold a note on, only its bell; graphics never opens, so there
// is no screen to close or change. A fatal message is written to the terminal once it is put
// back, where the user who started the program reads it.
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
};

}  // namespace platform
