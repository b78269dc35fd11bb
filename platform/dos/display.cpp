// What the display shows now, and the frame gate through which the window and the page
// present it (see display.h).
#include "platform/dos/display.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos/internal.h"
#include "platform/graphics/framebuffer.h"

namespace dos::display {
namespace {

// One sixtieth of a second is 16666.67 microseconds, rounded up.
constexpr uint64_t sixty_hertz_us = 16667;

// The frame gate.
uint64_t frame_interval_us = sixty_hertz_us;
content shown_content = content::nothing;
// Means something only together with shown_content: graphics and text count their generations
// separately, so equal numbers can belong to different pictures.
uint64_t shown_generation = 0;
bool must_redraw = false;
uint64_t last_present_us = 0;
// The largest value rather than 0, so that 0 stays usable as a clock reading.
constexpr uint64_t nothing_pending = UINT64_MAX;
uint64_t pending_since_us = nothing_pending;  // when the gate first saw the change not yet shown
// What the program does as the backend is polled (see present_when_due).
enum class program_state { works, waits, blocked_on_key };
program_state state = program_state::works;
// The first key not yet answered by a frame: when it came, what was drawn then, and whether
// the program has read it.
bool key_waits_for_frame = false;
uint64_t key_arrival_us = 0;
// Tells a change drawn after the key from one that was already there when it came.
uint64_t generation_at_key = 0;
bool key_taken = false;

uint64_t clock_now() { return internal::active_backend().now_us(); }

content current_content() {
    if (internal::graphics_is_open()) return content::graphics;
    return internal::active_kind() == program_kind::text ? content::text : content::nothing;
}

uint64_t generation_of(content c) {
    switch (c) {
    case content::graphics: return gfx::framebuffer().generation;
    case content::text: return internal::text_screen().generation;
    case content::nothing: break;
    }
    return 0;
}

picture graphics_picture() {
    // Static because the returned picture only points at it; the next call refills it, also for
    // pictures handed out earlier.
    static uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = gfx::display_rgb(i);
    const int overscan = overscan_register();
    // A negative register value means it was never set and gives a black border; otherwise only
    // the low six bits choose the colour.
    const uint32_t border = overscan >= 0 ? gfx::ega_rgb(overscan & 0x3F) : 0;
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return {content::graphics, fb.pixels, fb.width, fb.height, colours, border, fb.generation};
}

picture picture_of(content c) {
    switch (c) {
    case content::graphics: return graphics_picture();
    case content::text: return text_screen_picture();
    case content::nothing: break;
    }
    return {content::nothing, nullptr, 0, 0, nullptr, 0, 0};
}

}  // namespace

picture now() { return picture_of(current_content()); }

box changed_box(const uint8_t *now, const uint8_t *before, int width, int height) {
    // Starts inside out, so that the first differing row sets every edge and a picture without
    // changes keeps right at 0.
    box b{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint8_t *is = now + static_cast<std::ptrdiff_t>(y) * width;
        const uint8_t *was = before + static_cast<std::ptrdiff_t>(y) * width;
        if (std::equal(is, is + width, was)) continue;
        // The row is known to differ somewhere, so both scans stop at a differing pixel without a
        // bounds check.
        int first = 0, last = width - 1;
        while (is[first] == was[first]) ++first;
        while (is[last] == was[last]) --last;
        // Pixels 3 to 5 changed in row 2 and pixel 10 in row 7 give left 3, top 2, right 11,
        // bottom 8.
        b = {std::min(b.left, first), std::min(b.top, y), std::max(b.right, last + 1), y + 1};
    }
    return b;
}

void changed_bands(const uint8_t *now, const uint8_t *before, int width, int height,
                   std::vector<box> &bands) {
    bands.clear();
    for (int top = 0; top < height; top += changed_band_rows) {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(top) * width;
        // The last band may be shorter: with 350 rows it starts at row 336 and has 14.
        const box b = changed_box(now + at, before + at, width,
                                  std::min(changed_band_rows, height - top));
        if (b.right <= b.left) continue;
        // changed_box counts rows from the top of the band, so the band's own top is added back.
        const box in_picture{b.left, top + b.top, b.right, top + b.bottom};
        box *last = bands.empty() ? nullptr : &bands.back();
        // Boxes join only when they touch and have the same sides: rows 10 to 15 of one band and
        // 16 to 20 of the next become one box with top 10 and bottom 21.
        if (last && last->bottom == in_picture.top && last->left == in_picture.left &&
            last->right == in_picture.right)
            last->bottom = in_picture.bottom;
        else
            bands.push_back(in_picture);
    }
}

picture text_screen_picture() {
    using namespace internal;
    static std::vector<uint8_t> pixels;
    static uint64_t drawn_generation = 0;
    static uint32_t colours[16];
    const uint64_t generation = text_screen().generation;
    // The generation starts at 0, as drawn_generation does, so only the empty buffer forces the
    // first rendering.
    if (pixels.empty() || drawn_generation != generation) {
        pixels.resize(text_image_width * text_image_height);
        render_text_screen(pixels.data());
        drawn_generation = generation;
    }
    for (int i = 0; i < 16; ++i) colours[i] = text_colour_rgb(i);
    return {content::text, pixels.data(), text_image_width, text_image_height, colours, 0,
            generation};
}

namespace {

// What the gate decides at a poll of the backend.
struct frame_decision {
    bool present_now;
    uint64_t due_us;  // else when a pending frame may be presented; 0 when none is pending
    content shows;
    uint64_t generation;
    bool answers_key;
};

// Decides without recording a frame; the caller draws and then calls presented. A due_us still 0
// after the rules below means present now, which is how a program blocked on a key gets its frame
// at once.
frame_decision gate() {
    // The key counts as read only once a poll finds the whole buffer empty, so keys typed ahead
    // delay this.
    if (key_waits_for_frame && internal::key_buffer_empty()) key_taken = true;
    frame_decision d{false, 0, current_content(), 0, false};
    d.generation = generation_of(d.shows);
    if (d.shows == content::nothing ||
        (d.shows == shown_content && d.generation == shown_generation && !must_redraw)) {
        pending_since_us = nothing_pending;
        return d;
    }
    const uint64_t now_us = clock_now();
    // Set only at the first sight of a change; later changes do not move it, so a program that
    // draws without pause cannot put its frame off for ever.
    if (pending_since_us == nothing_pending) pending_since_us = now_us;
    d.answers_key = key_taken && d.generation != generation_at_key;
    // With a key at 100000 and an interval of 16667, a change seen at 105000 while the key is
    // unread is due at 116667.
    const uint64_t hold_until = key_arrival_us + frame_interval_us;
    if (key_waits_for_frame && !key_taken && now_us < hold_until) {
        d.due_us = hold_until;
    } else if (state == program_state::works) {
        const uint64_t worked_for = pending_since_us + frame_interval_us;
        // Here the interval runs from the last frame, not from the first sight of the change, so
        // after a quiet spell a change is shown at once.
        if (now_us < worked_for) d.due_us = worked_for;
    } else if (state == program_state::waits && !d.answers_key &&
               now_us - last_present_us < frame_interval_us) {
        d.due_us = last_present_us + frame_interval_us;
    }
    d.present_now = d.due_us == 0;
    return d;
}

// Must follow the drawing. It records the generation the gate saw rather than reading it again, so
// a change made meanwhile still counts as new.
void presented(const frame_decision &d) {
    last_present_us = clock_now();
    shown_content = d.shows;
    shown_generation = d.generation;
    must_redraw = false;
    pending_since_us = nothing_pending;
    if (d.answers_key) {
        internal::log_event("shown %llu",
                            static_cast<unsigned long long>(last_present_us - key_arrival_us));
        key_waits_for_frame = false;
        key_taken = false;
    }
}

}  // namespace

uint64_t present_when_due(void (*draw)(const picture &)) {
    const frame_decision d = gate();
    if (!d.present_now) return d.due_us;
    draw(picture_of(d.shows));
    presented(d);
    return 0;
}

// Shares all its state with present_when_due, so a frame presented through either counts as shown
// for both.
uint64_t present_text_when_due(void (*draw)(const text_characters &)) {
    const frame_decision d = gate();
    if (!d.present_now) return d.due_us;
    draw(text_screen_characters());
    presented(d);
    return 0;
}

void set_frame_interval(uint64_t us) { frame_interval_us = us; }

// Makes an unchanged picture pending again, but the gate's waiting rules still apply; the request
// stands until a frame is presented.
void redraw() { must_redraw = true; }

text_characters text_screen_characters() {
    using namespace internal;
    static char32_t cells[text_columns * text_rows];
    static bool converted = false;
    static uint64_t converted_generation = 0;
    const text_screen_view view = text_screen();
    if (!converted || converted_generation != view.generation) {
        // The low byte of a cell is the character and the high byte its attribute: 0x0741 gives
        // the letter A.
        for (int i = 0; i < text_columns * text_rows; ++i)
            cells[i] = unicode_from_cp437(static_cast<unsigned char>(view.cells[i] & 0xFF));
        converted = true;
        converted_generation = view.generation;
    }
    return {cells, text_columns, text_rows, view.cursor_column, view.cursor_row, view.generation};
}

bool save_text_screen(const char *path) {
    using namespace internal;
    std::FILE *f = std::fopen(path, "w");
    if (!f) return false;
    const text_screen_view view = text_screen();
    for (int r = 0; r < text_rows; ++r) {
        std::string line;
        for (int c = 0; c < text_columns; ++c)
            line += utf8_from_cp437(
                static_cast<unsigned char>(view.cells[r * text_columns + c] & 0xFF));
        line += '\n';
        std::fputs(line.c_str(), f);
    }
    // Buffered text may be written out only on closing, so a failure there also counts as a failed
    // save.
    return std::fclose(f) == 0;
}

}  // namespace dos::display

namespace dos::internal {

// key_arrival_us and generation_at_key can keep old values: they matter only while the key flags
// are set, and display_key_arrived fills them when it sets the first.
void reset_display() {
    using namespace display;
    frame_interval_us = sixty_hertz_us;
    shown_content = content::nothing;
    shown_generation = 0;
    must_redraw = false;
    last_present_us = 0;
    pending_since_us = nothing_pending;
    state = program_state::works;
    key_waits_for_frame = false;
    key_taken = false;
}

void display_polled(pump_kind kind, uint64_t sleep_until_us) {
    using namespace display;
    // A key wait counts as blocked whatever the time given; otherwise a time still ahead means
    // waiting, and 0 or a time already reached means working.
    state = kind == pump_kind::key_wait    ? program_state::blocked_on_key
            : sleep_until_us > clock_now() ? program_state::waits
                                           : program_state::works;
}

// A key that the program read without drawing anything is not waited for any longer.
void display_key_arrived() {
    using namespace display;
    // While the first key is unread, further keys keep its arrival time, so the logged delay runs
    // from the earliest one.
    if (key_waits_for_frame && !key_taken) return;
    key_waits_for_frame = true;
    key_arrival_us = clock_now();
    generation_at_key = generation_of(current_content());
    key_taken = false;
}

}  // namespace dos::internal
