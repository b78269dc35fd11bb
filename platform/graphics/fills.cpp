// Fill styles and the filled rectangles: the twelve standard 8 x 8 patterns and the user
// pattern, bar and bar3d.
#include <algorithm>
#include <cstring>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// Rows top to bottom; the high bit is the leftmost pixel. Patterns are aligned to the
// screen, not to the shape, so that neighbouring fills join seamlessly.
constexpr uint8_t standard_patterns[12][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslash
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

const uint8_t *current_pattern() {
    const core::device_state &s = core::state();
    return s.fill_pattern == USER_FILL ? s.user_pattern : standard_patterns[s.fill_pattern];
}

}  // namespace

void core::fill_span(int64_t y, int64_t x0, int64_t x1, const clip_rect &clip) {
    if (y < clip.top || y > clip.bottom) return;
    x0 = std::max(x0, clip.left);
    x1 = std::min(x1, clip.right);
    if (x0 > x1) return;
    device_state &s = state();
    uint8_t *row = &s.pixels[static_cast<size_t>(y * s.info.width)];
    const uint8_t bits = current_pattern()[y & 7];
    const uint8_t colour = static_cast<uint8_t>(s.fill_colour);
    if (bits == 0xFF || bits == 0x00) {
        std::memset(row + x0, bits ? colour : 0, static_cast<size_t>(x1 - x0 + 1));
        return;
    }
    // The row's 8-pixel cell, aligned to the screen: single pixels up to a multiple of 8,
    // then whole cells as 8-byte stores, then the rest.
    uint8_t cell[8];
    for (int i = 0; i < 8; ++i) cell[i] = ((bits >> (7 - i)) & 1) ? colour : 0;
    int64_t x = x0;
    for (; x <= x1 && (x & 7) != 0; ++x) row[x] = cell[x & 7];
    for (; x + 7 <= x1; x += 8) std::memcpy(row + x, cell, 8);
    for (; x <= x1; ++x) row[x] = cell[x & 7];
}

bool core::fill_is_solid_colour() {
    const uint8_t *p = current_pattern();
    for (int i = 0; i < 8; ++i)
        if (p[i] != 0xFF) return false;
    return true;
}

void setfillstyle(int pattern, int color) {
    core::device_state &s = core::state();
    if (pattern < EMPTY_FILL || pattern > USER_FILL) {
        s.error = grError;
        return;
    }
    s.fill_pattern = pattern;
    s.fill_colour = detail::reduce_colour(color);
}

void getfillsettings(fillsettingstype *fillinfo) {
    if (fillinfo == nullptr) return;
    const core::device_state &s = core::state();
    *fillinfo = {s.fill_pattern, s.fill_colour};
}

void setfillpattern(const char *upattern, int color) {
    if (upattern == nullptr) return;
    core::device_state &s = core::state();
    std::memcpy(s.user_pattern, upattern, sizeof s.user_pattern);
    s.fill_pattern = USER_FILL;
    s.fill_colour = detail::reduce_colour(color);
}

void getfillpattern(char *pattern) {
    if (pattern != nullptr) std::memcpy(pattern, core::state().user_pattern, 8);
}

void bar(int left, int top, int right, int bottom) {
    const core::device_state &s = core::state();
    const core::clip_rect clip = core::drawing_clip();
    const int64_t l = int64_t{std::min(left, right)} + s.vp_left,
                  r = int64_t{std::max(left, right)} + s.vp_left;
    const int64_t t = std::max(int64_t{std::min(top, bottom)} + s.vp_top, clip.top);
    const int64_t b = std::min(int64_t{std::max(top, bottom)} + s.vp_top, clip.bottom);
    for (int64_t y = t; y <= b; ++y) core::fill_span(y, l, r, clip);
    detail::touch();
}

void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    bar(left, top, right, bottom);
    rectangle(left, top, right, bottom);
    const int64_t l = std::min(left, right), r = std::max(left, right);
    const int64_t t = std::min(top, bottom), b = std::max(top, bottom);
    const int64_t d = depth;
    if (topflag != 0) {
        core::styled_line(l, t, l + d, t - d);
        core::styled_line(l + d, t - d, r + d, t - d);
        core::styled_line(r, t, r + d, t - d);
    }
    core::styled_line(r + d, t - d, r + d, b - d);
    core::styled_line(r + d, b - d, r, b);
}

}  // namespace gfx
