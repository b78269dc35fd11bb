// The browser backend: the program runs in a web page. What the display shows is drawn into
// the page's canvas, keys come from the page, the speaker is the page's audio, and the files
// live in the browser's storage for the site, stored there once after each commit. The calls
// into the page are those of page_bridge.h.
//
// Every wait reaches pump(), which hands control back to the page (Asyncify unwinds the
// program's stack and rewinds it afterwards): it awaits a timeout or a key, and when nothing
// is due it still yields at most once a frame, so that the page can deliver keys and show
// what was drawn.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/backends/web/page_bridge.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"

namespace platform {
namespace {

using dos::pump_kind;
using dos::internal::steady_now_us;

constexpr uint64_t yield_interval_us = 16667;  // a busy loop lets the page run once a frame

uint64_t last_yield_us = 0;

std::string open(dos::program_kind kind) {
    page::started(kind == dos::program_kind::text);
    last_yield_us = steady_now_us();  // the page ran until the program started
    return {};
}

void close() { page::tone(0); }

// The picture the page shows: its indices, to find the box that changed since, and the same
// pixels as the canvas takes them (RGBA bytes), so that only that box is converted and sent. A
// blinking cursor changes a few hundred of the 307,200 pixels, and converting and handing the
// browser the whole picture for it cost about as much again as the rest of the page's work
// while a field waits for a key; converting here rather than in the page's script keeps the
// first frame from waiting for a script loop the browser has not compiled yet.
// The first frame converts the whole picture in code the browser has only compiled in its
// quick tier, so the buffers are not cleared before they are written and the pixels go four
// at a time, each pair of indices looked up at once.
struct shown_picture {
    std::unique_ptr<uint8_t[]> pixels;
    std::unique_ptr<uint32_t[]> rgba;  // each pixel's bytes R, G, B, opaque A in memory order
    int width = 0, height = 0;
    uint32_t colours[16] = {};
    uint64_t colour_pairs[256] = {};  // two neighbours' rgba, by first index | second << 4
};
shown_picture shown;

// 0xRRGGBB as the canvas's bytes R, G, B, A read as one little-endian word.
uint32_t canvas_colour(uint32_t rgb) {
    constexpr uint32_t opaque = 0xFF000000;
    return opaque | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

void take_colours(const uint32_t *colours) {
    std::copy(colours, colours + 16, shown.colours);
    for (unsigned first = 0; first < 16; ++first)
        for (unsigned second = 0; second < 16; ++second)
            shown.colour_pairs[first | second << 4] =
                canvas_colour(colours[first]) | uint64_t{canvas_colour(colours[second])} << 32;
}

// Pixels [from, to) of the picture into what is shown, indices and rgba.
void take_pixels(const uint8_t *indices, size_t from, size_t to) {
    constexpr uint32_t low_index = 0x0F, high_index = 0xF0;
    size_t i = from;
    for (; i + 4 <= to; i += 4) {
        uint32_t four;  // four indices, the first in the low byte
        std::memcpy(&four, indices + i, sizeof four);
        std::memcpy(shown.pixels.get() + i, &four, sizeof four);
        const uint64_t pairs[2] = {shown.colour_pairs[(four & low_index) | (four >> 4 & high_index)],
                                   shown.colour_pairs[(four >> 16 & low_index) | (four >> 20 & high_index)]};
        std::memcpy(shown.rgba.get() + i, pairs, sizeof pairs);
    }
    for (; i < to; ++i) {
        shown.pixels[i] = indices[i];
        shown.rgba[i] = static_cast<uint32_t>(shown.colour_pairs[indices[i] & low_index]);
    }
}

// Shows the picture, sending the page the box that changed since the last one shown (all of
// it when its size or colours changed; an empty one when only the border or nothing did, so
// that the page still counts the frame).
void show(const dos::display::picture &p) {
    dos::display::box b{0, 0, p.width, p.height};
    if (p.width == shown.width && p.height == shown.height &&
        std::equal(p.colours, p.colours + 16, shown.colours)) {
        b = dos::display::changed_box(p.pixels, shown.pixels.get(), p.width, p.height);
    } else {
        const size_t size = static_cast<size_t>(p.width) * p.height;
        if (size != static_cast<size_t>(shown.width) * shown.height) {
            shown.pixels.reset(new uint8_t[size]);
            shown.rgba.reset(new uint32_t[size]);
        }
        shown.width = p.width;
        shown.height = p.height;
        take_colours(p.colours);
    }
    if (b.right > b.left) {
        for (int y = b.top; y < b.bottom; ++y) {
            const size_t row = static_cast<size_t>(y) * p.width;
            take_pixels(p.pixels, row + b.left, row + b.right);
        }
    }
    page::show(shown.rgba.get(), p.width, p.height, p.border, b.left, b.top, b.right, b.bottom);
}

uint64_t show_if_due() { return dos::display::present_when_due(show); }

// The page's special keys are the extended keys and the four keys that are control
// characters (Enter, Backspace, Tab and Escape); the rest is typed text.
void take_keys() {
    using namespace dos::internal;
    for (int key = page::take_key(); key != page::no_key; key = page::take_key()) {
        const uint16_t code = key & page::extended_key ? extended_key(key & 0xFF)
                              : key < 0x20 ? code_of_character(static_cast<unsigned char>(key))
                                           : key_of_typed_character(static_cast<char32_t>(key));
        if (code != 0) press_key(code);
    }
}

void wait_ms(int ms, bool for_key) {
    page::wait(ms, for_key);
    last_yield_us = steady_now_us();
}

// The program waits for a key: blocked in getch, or in a loop that polls the keyboard (which
// may sleep at a reading of the clock until the tick it waits for).
bool waits_for_key(pump_kind kind) {
    return dos::internal::key_buffer_empty() &&
           (kind == pump_kind::key_wait || kind == pump_kind::key_poll ||
            dos::internal::polling_the_keyboard());
}

// Tells the page that the program waits for a key, and whether the canvas shows all that it
// drew: the page's tests press keys only then, as a pupil would after looking at the screen.
void report_waiting(pump_kind kind, uint64_t frame_due) {
    if (waits_for_key(kind)) page::waiting(kind == pump_kind::key_wait, frame_due == 0);
}

// Set while the page goes away: the page runs no more callbacks, so nothing may wait for one
// (the program's end still pumps).
bool page_going = false;

// Output being written (console output pumps with no sleep asked) is shown when the program
// next waits, or once a frame while the output goes on longer: a page of text written field
// by field then reaches the canvas as one frame, as a terminal shows it at its next read, and
// the writing never waits for a frame to come.
bool output_may_go_on(pump_kind kind, uint64_t sleep_until_us) {
    return kind == pump_kind::events && sleep_until_us == 0 &&
           steady_now_us() - last_yield_us < yield_interval_us;
}

void pump(pump_kind kind, uint64_t sleep_until_us) {
    if (page_going || output_may_go_on(kind, sleep_until_us)) return;
    take_keys();
    uint64_t frame_due = show_if_due();
    report_waiting(kind, frame_due);
    // A key that came now ends a wait for one.
    if (kind == pump_kind::key_wait && !dos::internal::key_buffer_empty()) return;
    uint64_t now = steady_now_us();
    // A wait ends early for a frame that falls due meanwhile. A look at the keyboard or the
    // clock that asks for no sleep goes on at once, as in the window: sleeping there until the
    // frame is due held each first page back a whole frame interval while the program went on
    // to wait for a key, where the frame is shown at once.
    uint64_t until = sleep_until_us;
    if (frame_due && (kind == pump_kind::key_wait || (until != 0 && frame_due < until)))
        until = frame_due;
    if (kind == pump_kind::key_wait && !frame_due && dos::internal::key_buffer_empty()) {
        // Blocked on a key with everything shown: only a key can change what comes next, and
        // a key wakes the wait, so the page need not wake the program before one comes.
        wait_ms(page::wait_for_key, true);
    } else if (until > now) {
        // Rounded up: waking before the time would only spin until it comes. A key wakes the
        // wait early.
        wait_ms(static_cast<int>((until - now + 999) / 1000), waits_for_key(kind));
    } else if (now - last_yield_us >= yield_interval_us) {
        wait_ms(0, false);  // a busy loop: let the page deliver keys and show the canvas
    } else {
        return;
    }
    take_keys();
    report_waiting(kind, show_if_due());
}

// The one store of each commit (the sync of a file itself has nothing to do in the page's
// file system, see sync_library.js). While the page goes away nothing may wait for a
// callback, so the files are kept at once instead.
bool store_files() {
    if (page_going) {
        page::keep_files_now();
        return true;
    }
    if (page::store_files()) return true;
    errno = EIO;
    return false;
}

}  // namespace

// The page calls this when it is closed or left: the program ends as it ends when its window
// is closed, finishing the trial whose verdict is shown, and its files are kept at once.
extern "C" EMSCRIPTEN_KEEPALIVE void verdanto_page_going() {
    page_going = true;
    dos::internal::end_from_outside(0);
}

// The page's canvas is there from the start: graphics on and off, and a mode change, need
// nothing of the page (the display shows the new picture at its next frame).
const dos::backend web_backend = {
    .name = "web",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = open,
    .pump = pump,
    .now_us = steady_now_us,
    .close = close,
    .tone = page::tone,
    .bell = page::bell,
    .store_files = store_files,
};

}  // namespace platform
