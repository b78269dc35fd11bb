// The terminal backend for the text programs: the 80 x 25 text screen drawn in the terminal's
// own encoding, keys read without echo, Escape taken promptly. The terminal is put back on
// every exit, a signal included.
#include <chrono>
#include <string>

#include "platform/backends/backend.h"
#include "platform/backends/desktop_dialog.h"
#include "platform/backends/real_clock.h"
#include "platform/backends/terminal_curses.h"
#include "platform/dos/internal.h"

namespace platform {
namespace {

namespace cs = curses_side;
uint64_t shown_generation = UINT64_MAX;

std::string open(dos::program_kind kind) {
    if (kind != dos::program_kind::text)
        return "the terminal shows text programs; graphics programs use the window";
    if (std::string why = cs::start(); !why.empty()) return why;
    dos::internal::set_emergency_restore(cs::emergency_restore);
    shown_generation = UINT64_MAX;
    return {};
}

// The text screen as the terminal shows it: Unicode, one character a cell.
constexpr int cell_count = dos::internal::text_columns * dos::internal::text_rows;
char32_t shown_cells[cell_count];

cs::text_screen screen_to_show(const dos::internal::text_screen_view &view) {
    for (int i = 0; i < cell_count; ++i)
        shown_cells[i] =
            dos::internal::unicode_from_cp437(static_cast<unsigned char>(view.cells[i] & 0xFF));
    return {shown_cells, dos::internal::text_columns, dos::internal::text_rows};
}

// As on DOS, the program's last screen stays in the terminal when it ends.
void close() { cs::stop(screen_to_show(dos::internal::text_screen())); }

std::string open_screen(int, int) { return "the terminal cannot show graphics"; }
void close_screen() {}
void mode_changed(int, int) {}

void present() {
    dos::internal::text_screen_view view = dos::internal::text_screen();
    if (view.generation == shown_generation) return;
    cs::draw(screen_to_show(view), view.cursor_column, view.cursor_row);
    shown_generation = view.generation;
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
    if (key < ' ') return 0;  // other control keys and what has no DOS code
    int b = dos::internal::cp437_from_unicode(static_cast<char32_t>(key));
    return b >= 0 ? code_of_character(static_cast<unsigned char>(b)) : 0;
}

// Takes one key waiting at most timeout_ms; false when nothing came.
bool take_key(int timeout_ms) {
    int32_t key = cs::read_key(timeout_ms);
    if (key == cs::no_key) return false;
    if (key == cs::resized)
        shown_generation = UINT64_MAX;
    else if (uint16_t code = code_of(key))
        dos::internal::push_key(code);
    return true;
}

void pump(pump_kind, uint64_t sleep_until_us) {
    while (take_key(0)) {}
    present();
    uint64_t now = steady_now_us();
    if (sleep_until_us <= now) return;
    int ms = static_cast<int>((sleep_until_us - now + 999) / 1000);
    if (take_key(ms))  // wakes early for input (or a signal)
        while (take_key(0)) {}
    present();
}

void tone(unsigned) {}  // a terminal has no speaker to hold a note on

}  // namespace

const backend terminal_backend = {
    .name = "terminal",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = open,
    .close = close,
    .open_screen = open_screen,
    .close_screen = close_screen,
    .mode_changed = mode_changed,
    .pump = pump,
    .now_us = steady_now_us,
    .tone = tone,
    .bell = cs::ring,
    .store_files = nullptr,
    .show_fatal = show_fatal_dialog,
    .show_notice = nullptr,
};

}  // namespace platform
