// Opening the graphics library on a chosen adapter and reading the framebuffer back.
#pragma once

#include <gtest/gtest.h>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "tests/support/detected_adapter.h"
#include "tests/support/drawn_pixels.h"

// Detect the adapter named (as VERDANTO_ADAPTER spells it) and open its detected mode;
// fails the test when it does not open.
inline void open_adapter(const char *name) { test_support::open_detected_adapter(name); }

// Pixels at absolute device coordinates.
using test_support::count_colour;
using test_support::pixel_at;

// How many pixels of the whole screen differ from colour 0.
int count_drawn();

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override { open_adapter("vga"); }
    void TearDown() override { gfx::closegraph(); }
};
