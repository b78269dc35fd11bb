// The drawing core's own state and helpers, shared by the core's files only (the text files
// use internal.h). Coordinates here are absolute device pixels in 64 bits, so that no sum of
// a viewport origin and a caller's coordinate can overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx::core {

// One mode of one driver, as detection and setgraphmode know it.
struct mode_info {
    int width, height;
    int colours;      // 2, 4 or 16
    int cga_palette;  // 0..3: the fixed four-colour palette of the mode; -1 otherwise
};

// A rectangle of device pixels, inclusive; empty when right < left or bottom < top.
struct clip_rect {
    int64_t left, top, right, bottom;
};

struct device_state {
    bool open = false;
    int driver = 0, mode = 0;
    mode_info info{0, 0, 16, -1};
    std::vector<uint8_t> pixels;
    uint64_t generation = 0;
    int error = 0;  // what graphresult reports next

    // Viewport, in absolute device pixels.
    int vp_left = 0, vp_top = 0, vp_right = -1, vp_bottom = -1;
    bool vp_clip = true;

    int colour = 0;                // current drawing colour, already reduced
    int bk_colour = 0;             // the number given to setbkcolor
    signed char palette[16] = {};  // EGA colour values of the sixteen-colour palette

    int line_style = 0;
    unsigned line_upattern = 0xFFFF;
    int line_thickness = 1;
    uint16_t line_bits = 0xFFFF;  // the 16-pixel pattern the style draws
    int write_mode = 0;           // COPY_PUT or XOR_PUT, for lines

    int fill_pattern = 1;
    int fill_colour = 0;  // already reduced
    uint8_t user_pattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

    int cp_x = 0, cp_y = 0;  // current position, viewport-relative

    // Last arc drawn, for getarccoords (viewport-relative).
    int arc_x = 0, arc_y = 0, arc_xstart = 0, arc_ystart = 0, arc_xend = 0, arc_yend = 0;
};

device_state &state();

// Settings back to their start values for the current mode: viewport, colours, palette,
// styles, write mode, position, text (initgraph and setgraphmode).
void reset_settings();

// The clip rectangle drawing routines use: the viewport when clipping is on, else the
// whole device; always inside the device.
clip_rect drawing_clip();

// The classic default palette of the sixteen-colour modes, as EGA colour values.
extern const signed char default_palette[16];

// Paint pixels x0..x1 of row y (absolute, inclusive) with the current fill pattern and fill
// colour, clipped to clip. Pattern bits that are clear paint colour 0.
void fill_span(int64_t y, int64_t x0, int64_t x1, const clip_rect &clip);

// True when the current fill paints every pixel in the fill colour (no clear pattern bits).
bool fill_is_solid_colour();

// A line in the current line style, thickness and write mode, viewport-relative.
void styled_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2);

// A 1-pixel line in the given 16-bit pattern and colour, absolute, clipped to clip, through
// the current write mode.
void pattern_line(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint16_t bits, int colour,
                  const clip_rect &clip);

// A 64-bit coordinate brought back into the range of int, for values handed back to callers.
inline int clamp_to_int(int64_t v) {
    constexpr int64_t lo = -2147483647 - 1, hi = 2147483647;
    return static_cast<int>(v < lo ? lo : (v > hi ? hi : v));
}

// One pixel, absolute, if it lies inside clip: copied, or XORed when xor_mode is set.
inline void put_clipped(int64_t x, int64_t y, int colour, const clip_rect &clip, bool xor_mode) {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    device_state &s = state();
    uint8_t &p = s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.info.width) +
                          static_cast<std::size_t>(x)];
    p = xor_mode ? static_cast<uint8_t>(p ^ colour) : static_cast<uint8_t>(colour);
}

}  // namespace gfx::core
