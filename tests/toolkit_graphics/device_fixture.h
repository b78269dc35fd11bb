// Opening an adapter of the in-memory graphics library for a test, and reading its pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "sim/screen.h"
#include "tests/support/drawn_pixels.h"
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

// What was drawn, in absolute device pixels.
using test_support::box_of;
using test_support::pixel_box;
using test_support::screen_is_blank;
