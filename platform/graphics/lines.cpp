// Lines: styles, thickness, write mode, and the routines that draw with them.
#include <algorithm>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// The 16-pixel patterns of the predefined styles; bit 15 is the first pixel of a line.
constexpr uint16_t style_bits[4] = {
    0xFFFF,  // solid
    0xCCCC,  // dotted
    0xF878,  // centre: long dash, short dash
    0xF8F8,  // dashed
};

int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

// Viewport-relative to absolute.
int64_t abs_x(int64_t x) { return x + core::state().vp_left; }
int64_t abs_y(int64_t y) { return y + core::state().vp_top; }

}  // namespace

void core::pattern_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t bits, int colour,
                        const clip_rect &clip) {
    if (clip.right < clip.left || clip.bottom < clip.top) return;
    const bool xor_mode = state().write_mode == XOR_PUT;
    const int64_t adx = magnitude(x2 - x1), ady = magnitude(y2 - y1);
    const int64_t sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    const bool x_major = adx >= ady;
    const int64_t steps = x_major ? adx : ady, minor = x_major ? ady : adx;
    const int64_t start = x_major ? x1 : y1, step = x_major ? sx : sy;
    const int64_t lo = x_major ? clip.left : clip.top, hi = x_major ? clip.right : clip.bottom;

    // Only the steps whose major coordinate lies inside the clip are visited, so the work is
    // bounded by the clip's size however long the line is.
    int64_t first = step > 0 ? lo - start : start - hi;
    int64_t last = step > 0 ? hi - start : start - lo;
    first = std::max<int64_t>(first, 0);
    last = std::min(last, steps);
    for (int64_t i = first; i <= last; ++i) {
        if (((bits >> (15 - (i & 15))) & 1) == 0) continue;
        // The minor coordinate rounded from the exact line; 128 bits since the product of two
        // 33-bit spans does not fit 64.
        const int64_t offset =
            steps == 0 ? 0
                       : static_cast<int64_t>((static_cast<__int128>(2) * i * minor + steps) /
                                              (static_cast<__int128>(2) * steps));
        if (x_major)
            put_clipped(x1 + sx * i, y1 + sy * offset, colour, clip, xor_mode);
        else
            put_clipped(x1 + sx * offset, y1 + sy * i, colour, clip, xor_mode);
    }
    detail::touch();
}

void core::styled_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const device_state &s = state();
    const clip_rect clip = drawing_clip();
    x1 = abs_x(x1), y1 = abs_y(y1), x2 = abs_x(x2), y2 = abs_y(y2);
    if (s.line_thickness != THICK_WIDTH) {
        pattern_line(x1, y1, x2, y2, s.line_bits, s.colour, clip);
        return;
    }
    // A thick line is three lines side by side, offset across the line's major direction.
    const bool x_major = magnitude(x2 - x1) >= magnitude(y2 - y1);
    for (int64_t d = -1; d <= 1; ++d) {
        if (x_major)
            pattern_line(x1, y1 + d, x2, y2 + d, s.line_bits, s.colour, clip);
        else
            pattern_line(x1 + d, y1, x2 + d, y2, s.line_bits, s.colour, clip);
    }
}

void detail::stroke(int x1, int y1, int x2, int y2) {
    core::pattern_line(abs_x(x1), abs_y(y1), abs_x(x2), abs_y(y2), 0xFFFF, core::state().colour,
                       core::drawing_clip());
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    core::device_state &s = core::state();
    if (linestyle < SOLID_LINE || linestyle > USERBIT_LINE ||
        (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
        s.error = grError;
        return;
    }
    s.line_style = linestyle;
    s.line_upattern = upattern;
    s.line_thickness = thickness;
    s.line_bits =
        linestyle == USERBIT_LINE ? static_cast<uint16_t>(upattern) : style_bits[linestyle];
}

void getlinesettings(linesettingstype *lineinfo) {
    if (lineinfo == nullptr) return;
    const core::device_state &s = core::state();
    *lineinfo = {s.line_style, s.line_upattern, s.line_thickness};
}

void setwritemode(int mode) {
    if (mode == COPY_PUT || mode == XOR_PUT) core::state().write_mode = mode;
}

void line(int x1, int y1, int x2, int y2) { core::styled_line(x1, y1, x2, y2); }

void lineto(int x, int y) {
    core::device_state &s = core::state();
    core::styled_line(s.cp_x, s.cp_y, x, y);
    s.cp_x = x;
    s.cp_y = y;
}

void linerel(int dx, int dy) {
    const core::device_state &s = core::state();
    lineto(core::clamp_to_int(int64_t{s.cp_x} + dx), core::clamp_to_int(int64_t{s.cp_y} + dy));
}

void rectangle(int left, int top, int right, int bottom) {
    const int64_t l = std::min(left, right), r = std::max(left, right);
    const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    // Four edges that never share a pixel, so that an XOR rectangle keeps its corners.
    core::styled_line(l, t, r, t);
    if (b == t) return;
    core::styled_line(r, t + 1, r, b);
    if (l == r) return;
    core::styled_line(r - 1, b, l, b);
    if (b - t >= 2) core::styled_line(l, b - 1, l, t + 1);
}

void drawpoly(int numpoints, const pointtype *polypoints) {
    if (polypoints == nullptr) return;
    for (int i = 0; i + 1 < numpoints; ++i)
        core::styled_line(polypoints[i].x, polypoints[i].y, polypoints[i + 1].x,
                          polypoints[i + 1].y);
}

}  // namespace gfx
