// The browser backend: the program runs in a web page. The framebuffer (or, for the listers,
// the text screen in its 8 x 16 face) is drawn into the page's canvas, keys come from the
// page, the speaker is the page's audio, and the files live in the browser's storage for the
// site. The page side is site/verdanto.js; this file calls it through the small functions
// below.
//
// Every wait reaches pump(), which hands control back to the page (Asyncify unwinds the
// program's stack and rewinds it afterwards): it awaits a timeout or a key, and when nothing
// is due it still yields at most once a frame, so that the page can deliver keys and show
// what was drawn.
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backends/backend.h"
#include "platform/backends/real_clock.h"
#include "platform/dos/internal.h"
#include "platform/graphics/framebuffer.h"

// clang-format off
EM_JS(void, page_show, (const uint8_t *pixels, int width, int height, const uint32_t *colours,
                        uint32_t border, int left, int top, int right, int bottom), {
    verdanto.show(HEAPU8.subarray(pixels, pixels + width * height), width, height,
                  HEAPU32.subarray(colours >> 2, (colours >> 2) + 16), border,
                  {left: left, top: top, right: right, bottom: bottom});
});
EM_ASYNC_JS(void, page_wait, (int ms), { await verdanto.wait(ms); });
EM_JS(int, page_take_key, (), { return verdanto.takeKey(); });
EM_JS(void, page_tone, (unsigned hz), { verdanto.tone(hz); });
EM_JS(void, page_bell, (), { verdanto.bell(); });
EM_JS(void, page_started, (int text), { verdanto.started(text); });
EM_JS(void, page_waiting, (int blocked, int shown), { verdanto.waiting(blocked, shown); });
EM_ASYNC_JS(void, page_store_files, (), { await verdanto.storeFiles(); });
EM_JS(void, page_keep_files_now, (), { verdanto.keepFilesNow(); });
// clang-format on

namespace platform {
namespace {

constexpr uint64_t frame_interval_us = 16667;
constexpr int text_pixel_count = dos::internal::text_image_width * dos::internal::text_image_height;

// What the page's key queue hands over: a typed character as its Unicode code point, or an
// extended key as extended_flag with its scan code.
constexpr int no_key = -1;
constexpr int forever = -1;  // a wait that only a key ends
constexpr int extended_flag = 0x200000;

dos::program_kind shown_kind = dos::program_kind::graphics;
uint64_t shown_generation = UINT64_MAX;
bool graphics_on = false;
uint64_t last_show_us = 0;
uint64_t last_yield_us = 0;
std::vector<uint8_t> text_pixels;

std::string open(dos::program_kind kind) {
    shown_kind = kind;
    shown_generation = UINT64_MAX;
    graphics_on = false;
    page_started(kind == dos::program_kind::text);
    return {};
}

void close() { page_tone(0); }

std::string open_screen(int, int) {
    graphics_on = true;
    shown_generation = UINT64_MAX;
    return {};
}

void close_screen() {
    graphics_on = false;
    shown_generation = UINT64_MAX;
}

void mode_changed(int, int) { shown_generation = UINT64_MAX; }

// The picture the page shows, as indices with their colours (the page keeps the border's
// colour itself), so that only the box that changed since is sent: a blinking cursor changes a few hundred of the 307,200 pixels, and
// converting and handing the browser the whole picture for it cost about as much again as
// the rest of the page's work while a field waits for a key.
struct shown_picture {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    uint32_t colours[16] = {};
};
shown_picture shown;

// The box (right and bottom exclusive) of the pixels that differ from those shown; empty
// (right == 0) when none does.
struct box {
    int left, top, right, bottom;
};

box changed_box(const uint8_t *pixels) {
    box b{shown.width, shown.height, 0, 0};
    for (int y = 0; y < shown.height; ++y) {
        const uint8_t *now = pixels + y * shown.width;
        const uint8_t *was = shown.pixels.data() + y * shown.width;
        if (std::equal(now, now + shown.width, was)) continue;
        int first = 0, last = shown.width - 1;
        while (now[first] == was[first]) ++first;
        while (now[last] == was[last]) --last;
        b = {std::min(b.left, first), std::min(b.top, y), std::max(b.right, last + 1), y + 1};
    }
    return b;
}

// Shows the picture, sending the page the box that changed since the last one shown (all of
// it when its size or colours changed; an empty one when only the border or nothing did, so
// that the page still counts the frame).
void show_picture(const uint8_t *pixels, int width, int height, const uint32_t colours[16],
                  uint32_t border) {
    box b{0, 0, width, height};
    if (width == shown.width && height == shown.height &&
        std::equal(colours, colours + 16, shown.colours)) {
        b = changed_box(pixels);
    } else {
        shown.width = width;
        shown.height = height;
        shown.pixels.resize(static_cast<size_t>(width) * height);
        std::copy(colours, colours + 16, shown.colours);
    }
    for (int y = b.top; y < b.bottom; ++y)
        std::copy(pixels + y * width + b.left, pixels + y * width + b.right,
                  shown.pixels.data() + y * width + b.left);
    page_show(pixels, width, height, colours, border, b.left, b.top, b.right, b.bottom);
}

uint32_t border_rgb() {
    int overscan = dos::overscan_register();
    return overscan >= 0 ? gfx::ega_rgb(overscan & 0x3F) : 0;
}

void show_graphics(const gfx::framebuffer_view &fb) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = gfx::display_rgb(i);
    show_picture(fb.pixels, fb.width, fb.height, colours, border_rgb());
}

void show_text() {
    using namespace dos::internal;
    text_pixels.resize(text_pixel_count);
    render_text_screen(text_pixels.data());
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = text_colour_rgb(i);
    show_picture(text_pixels.data(), text_image_width, text_image_height, colours, 0);
}

// What the page should show now, and its generation; false when there is nothing to show
// (a graphics program between closegraph and its end writes to the page's message area).
bool current_picture(uint64_t *generation) {
    if (graphics_on) {
        gfx::framebuffer_view fb = gfx::framebuffer();
        *generation = fb.generation;
        return fb.open;
    }
    if (shown_kind != dos::program_kind::text) return false;
    *generation = dos::internal::text_screen().generation;
    return true;
}

// Shows the picture when it changed, at most once a frame. Returns the time at which a
// pending picture may be shown, or 0 when none is pending.
uint64_t show_if_due() {
    uint64_t generation = 0;
    if (!current_picture(&generation) || generation == shown_generation) return 0;
    uint64_t now = steady_now_us();
    if (now - last_show_us < frame_interval_us) return last_show_us + frame_interval_us;
    if (graphics_on)
        show_graphics(gfx::framebuffer());
    else
        show_text();
    shown_generation = generation;
    last_show_us = steady_now_us();
    return 0;
}

void take_keys() {
    for (int key = page_take_key(); key != no_key; key = page_take_key()) {
        if (key & extended_flag) {
            dos::internal::push_key(dos::internal::extended_key(key & 0xFF));
            continue;
        }
        int b = dos::internal::cp437_from_unicode(static_cast<char32_t>(key));
        if (key < 0x20) b = key;  // Enter, Backspace, Tab and Escape are their own codes
        if (b >= 0) dos::internal::push_key(dos::internal::code_of_character(b));
    }
}

void wait_ms(int ms) {
    page_wait(ms);
    last_yield_us = steady_now_us();
}

// Tells the page that the program waits for a key (blocked in getch, or polling), and whether
// the canvas shows all that it drew: the page's tests press keys only then, as a pupil
// would after looking at the screen.
void report_waiting(pump_kind kind, uint64_t frame_due) {
    if ((kind == pump_kind::key_wait || kind == pump_kind::key_poll) &&
        dos::internal::key_buffer_empty())
        page_waiting(kind == pump_kind::key_wait, frame_due == 0);
}

// Set while the page goes away: the page runs no more callbacks, so nothing may wait for one
// (the program's end still pumps).
bool page_going = false;

void pump(pump_kind kind, uint64_t sleep_until_us) {
    if (page_going) return;
    take_keys();
    uint64_t frame_due = show_if_due();
    report_waiting(kind, frame_due);
    uint64_t now = steady_now_us();
    uint64_t until = sleep_until_us;
    if (frame_due && (until == 0 || frame_due < until)) until = frame_due;
    if (kind == pump_kind::key_wait && !frame_due && dos::internal::key_buffer_empty()) {
        // Blocked on a key with everything shown: only a key can change what comes next, and
        // a key wakes the wait, so the page need not wake the program before one comes.
        wait_ms(forever);
    } else if (until > now) {
        // Rounded up: waking before the time would only spin until it comes. A key wakes the
        // wait early.
        wait_ms(static_cast<int>((until - now + 999) / 1000));
    } else if (now - last_yield_us >= frame_interval_us) {
        wait_ms(0);  // a busy loop: let the page deliver keys and show the canvas
    } else {
        return;
    }
    take_keys();
    report_waiting(kind, show_if_due());
}

// The files reach IndexedDB through the sync of every commit already (fd_sync, see
// web_library.js); this stores them once more after a folder's commit too, except while the
// page goes away, when nothing may wait for a callback and the files are kept at once.
void store_files() {
    if (page_going)
        page_keep_files_now();
    else
        page_store_files();
}

}  // namespace

// The page calls this when it is closed or left: the program ends as it ends when its window
// is closed, finishing the trial whose verdict is shown, and its files are kept at once.
extern "C" EMSCRIPTEN_KEEPALIVE void verdanto_page_going() {
    page_going = true;
    dos::internal::end_from_outside(0);
}

const backend web_backend = {
    .name = "web",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = open,
    .close = close,
    .open_screen = open_screen,
    .close_screen = close_screen,
    .mode_changed = mode_changed,
    .pump = pump,
    .now_us = steady_now_us,
    .tone = [](unsigned hz) { page_tone(hz); },
    .bell = [] { page_bell(); },
    .store_files = store_files,
    .show_fatal = nullptr,
    .show_notice = nullptr,
};

}  // namespace platform
