// The viewport, single pixels, the current position and clearing.
#include <algorithm>
#include <cstring>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// The bounds are inclusive: a 640 x 480 device gives 0, 0, 639, 479.
core::clip_rect device_rect() {
    const core::device_state &s = core::state();
    return {0, 0, s.info.width - 1, s.info.height - 1};
}

// Paint an absolute rectangle, already inside the device, with colour 0.
void clear_rect(const core::clip_rect &r) {
    core::device_state &s = core::state();
    // An empty rectangle has an end before its start, and a negative width would become a huge
    // size_t in memset.
    if (r.right < r.left || r.bottom < r.top) return;
    for (int64_t y = r.top; y <= r.bottom; ++y)
        std::memset(&s.pixels[static_cast<size_t>(y * s.info.width + r.left)], 0,
                    static_cast<size_t>(r.right - r.left + 1));
    detail::touch();
}

}  // namespace

// The device bounds the clip even when vp_clip is off, so drawing past the viewport still stays
// inside the framebuffer.
core::clip_rect core::drawing_clip() {
    const device_state &s = state();
    clip_rect r = device_rect();
    if (s.vp_clip) {
        r.left = std::max<int64_t>(r.left, s.vp_left);
        r.top = std::max<int64_t>(r.top, s.vp_top);
        r.right = std::min<int64_t>(r.right, s.vp_right);
        r.bottom = std::min<int64_t>(r.bottom, s.vp_bottom);
    }
    return r;
}

void detail::plot(int x, int y, int colour) {
    const core::device_state &s = core::state();
    // Widened to 64 bits before the viewport origin is added, as an x near the int limit would
    // overflow.
    core::put_clipped(int64_t{x} + s.vp_left, int64_t{y} + s.vp_top, reduce_colour(colour),
                      core::drawing_clip(), s.write_mode == XOR_PUT);
    touch();
}

// Ignores the viewport and the write mode, so character cells land at fixed screen places and
// overwrite what is there.
void detail::plot_absolute(int x, int y, int colour) {
    core::put_clipped(x, y, reduce_colour(colour), device_rect(), false);
    touch();
}

// Unlike detail::plot, this overwrites even in XOR_PUT mode.
void putpixel(int x, int y, int color) {
    const core::device_state &s = core::state();
    core::put_clipped(int64_t{x} + s.vp_left, int64_t{y} + s.vp_top, detail::reduce_colour(color),
                      core::drawing_clip(), false);
    detail::touch();
}

unsigned getpixel(int x, int y) {
    const core::device_state &s = core::state();
    const int64_t ax = int64_t{x} + s.vp_left, ay = int64_t{y} + s.vp_top;
    // Tested against the device, not the viewport: with vp_left 100, x = -10 reads screen column
    // 90. Off the device the answer is 0.
    if (ax < 0 || ay < 0 || ax >= s.info.width || ay >= s.info.height) return 0;
    return s.pixels[static_cast<size_t>(ay * s.info.width + ax)];
}

void setviewport(int left, int top, int right, int bottom, int clip) {
    core::device_state &s = core::state();
    // A refused rectangle leaves the old viewport and current position as they were; left == right
    // is accepted as one column.
    if (left < 0 || top < 0 || right >= s.info.width || bottom >= s.info.height || left > right ||
        top > bottom) {
        s.error = grError;
        return;
    }
    s.vp_left = left;
    s.vp_top = top;
    s.vp_right = right;
    s.vp_bottom = bottom;
    s.vp_clip = clip != 0;
    // The current position is relative to the viewport, so a new one starts at its own corner.
    s.cp_x = s.cp_y = 0;
}

void getviewsettings(viewporttype *viewport) {
    if (viewport == nullptr) return;
    const core::device_state &s = core::state();
    *viewport = {s.vp_left, s.vp_top, s.vp_right, s.vp_bottom, s.vp_clip ? 1 : 0};
}

void clearviewport() {
    core::device_state &s = core::state();
    core::clip_rect r = device_rect();
    // Cut to the viewport whatever vp_clip says, which is why drawing_clip is not used here.
    r.left = std::max<int64_t>(r.left, s.vp_left);
    r.top = std::max<int64_t>(r.top, s.vp_top);
    r.right = std::min<int64_t>(r.right, s.vp_right);
    r.bottom = std::min<int64_t>(r.bottom, s.vp_bottom);
    clear_rect(r);
    s.cp_x = s.cp_y = 0;
}

// The viewport stays set, so the position returns to its corner, not necessarily the screen's.
void cleardevice() {
    clear_rect(device_rect());
    core::state().cp_x = core::state().cp_y = 0;
}

void moveto(int x, int y) {
    core::state().cp_x = x;
    core::state().cp_y = y;
}
void moverel(int dx, int dy) {
    const core::device_state &s = core::state();
    // Summed in 64 bits so that the addition cannot overflow before clamp_to_int sees it.
    moveto(core::clamp_to_int(int64_t{s.cp_x} + dx), core::clamp_to_int(int64_t{s.cp_y} + dy));
}
int getx() { return core::state().cp_x; }
int gety() { return core::state().cp_y; }

}  // namespace gfx
