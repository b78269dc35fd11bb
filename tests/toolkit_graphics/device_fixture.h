// Opening an adapter of the in-memory graphics library for a test, and reading its pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/screen.h"
#include "toolkit/graphics/logical.h"

// graphics_open on the named adapter, with the logical space of the simulation.
inline void open_adapter(const char *adapter, int16_t resolution_class = 2, int16_t cga_mode = 0,
                         palette_record *palette = nullptr, int16_t border_colour = 1) {
    palette_record own = start_palette;
    gfx::closegraph();
    setenv("VERDANTO_ADAPTER", adapter, 1);
    graphics_open(resolution_class, cga_mode, palette != nullptr ? palette : &own, border_colour);
    set_logical_extent(319, 199);
}

struct pixel_box {
    int left, top, right, bottom;  // inclusive; left > right when no pixel matched
    bool operator==(const pixel_box &) const = default;
};

inline std::ostream &operator<<(std::ostream &out, const pixel_box &b) {
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The smallest box holding every pixel of the given colour (any non-zero colour for -1).
inline pixel_box box_of(int colour = -1) {
    pixel_box b{gfx::getmaxx() + 1, gfx::getmaxy() + 1, -1, -1};
    for (int y = 0; y <= gfx::getmaxy(); ++y) {
        for (int x = 0; x <= gfx::getmaxx(); ++x) {
            const int p = static_cast<int>(gfx::getpixel(x, y));
            if (colour < 0 ? p == 0 : p != colour) continue;
            if (x < b.left) b.left = x;
            if (y < b.top) b.top = y;
            if (x > b.right) b.right = x;
            if (y > b.bottom) b.bottom = y;
        }
    }
    return b;
}

inline bool screen_is_blank() { return box_of().right < 0; }
