// The terminal backend for the text programs: the 80 x 25 text screen drawn in the terminal's
// own encoding, keys read without echo, Escape taken promptly. The terminal is put back on
// every exit, a signal included. A page is written to the terminal once the program has
// written it (the display's frame gate), and a program blocked on a key sleeps until a key, a
// resize, a signal or a hang-up comes.
#include <csignal>
#include <string>

#include "platform/backends/terminal/terminal_tty.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"
#include "platform/dos/translation.h"

namespace platform {
namespace {

using dos::internal::steady_now_us;

// A terminal that went away ends the program as the hang-up signal would.
constexpr int status_when_hung_up = 128 + SIGHUP;

std::string open(dos::program_kind kind) {
    if (kind != dos::program_kind::text)
        return dos::translated(
            "the terminal shows text programs; graphics programs use the window");
    if (std::string why = tty::start(dos::internal::signal_wake_fd()); !why.empty()) return why;
    dos::internal::set_emergency_restore(tty::emergency_restore);
    return {};
}

tty::text_screen screen_of(const dos::display::text_characters &text) {
    return {text.cells, text.columns, text.rows};
}

// As on DOS, the program's last screen stays in the terminal when it ends.
void close() { tty::stop(screen_of(dos::display::text_screen_characters())); }

std::string open_screen(int, int) { return dos::translated("the terminal cannot show graphics"); }

void draw(const dos::display::text_characters &text) {
    tty::draw(screen_of(text), text.cursor_column, text.cursor_row);
}

uint64_t present_if_due() { return dos::display::present_text_when_due(draw); }

uint16_t code_of(int32_t key) {
    using dos::internal::code_of_character;
    using dos::internal::extended_key;
    switch (key) {
    case tty::up: return extended_key(dos::SCAN_UP);
    case tty::down: return extended_key(dos::SCAN_DOWN);
    case tty::left: return extended_key(dos::SCAN_LEFT);
    case tty::right: return extended_key(dos::SCAN_RIGHT);
    case tty::home: return extended_key(dos::SCAN_HOME);
    case tty::end: return extended_key(dos::SCAN_END);
    case tty::page_up: return extended_key(dos::SCAN_PGUP);
    case tty::page_down: return extended_key(dos::SCAN_PGDN);
    case tty::insert: return extended_key(dos::SCAN_INS);
    case tty::erase: return extended_key(dos::SCAN_DEL);
    case tty::backspace: return code_of_character(dos::KEY_BACKSPACE);
    case tty::enter: return code_of_character(dos::KEY_ENTER);
    case tty::escape: return code_of_character(dos::KEY_ESCAPE);
    case tty::tab: return code_of_character(dos::KEY_TAB);
    default: break;
    }
    if (key <= tty::f1 && key >= tty::f10) return extended_key(dos::SCAN_F1 + (tty::f1 - key));
    if (key < 0) return 0;  // what has no DOS code
    return dos::internal::key_of_typed_character(static_cast<char32_t>(key));
}

// Takes one key, waiting at most timeout_ms for it (-1: as long as nothing happens); false
// when nothing came. While the terminal is too small to show the screen, a key is not given
// to the program: it would turn a page that no one has seen.
bool take_key(int timeout_ms) {
    const int32_t key = tty::read_key(timeout_ms);
    if (key == tty::no_key) return false;
    if (key == tty::hung_up) dos::internal::end_from_outside(status_when_hung_up);
    const dos::display::text_characters text = dos::display::text_screen_characters();
    if (key == tty::resized)
        dos::display::redraw();
    else if (!tty::shows(screen_of(text)))
        return true;
    else if (uint16_t code = code_of(key))
        dos::internal::press_key(code);
    return true;
}

void pump(dos::pump_kind kind, uint64_t sleep_until_us) {
    while (take_key(0)) {}
    const uint64_t frame_due = present_if_due();
    if (!dos::internal::key_buffer_empty() && kind == dos::pump_kind::key_wait) return;
    const uint64_t until = frame_due ? std::min(frame_due, sleep_until_us) : sleep_until_us;
    const uint64_t now = steady_now_us();
    if (until <= now) return;
    // Rounded up: waking before the time would only spin until it comes.
    const int ms = until == dos::until_input ? -1 : static_cast<int>((until - now + 999) / 1000);
    if (take_key(ms))
        while (take_key(0)) {}
    present_if_due();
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
    .bell = tty::ring,
};

}  // namespace platform
