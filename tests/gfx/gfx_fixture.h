// Opening the graphics library on a chosen adapter and reading the framebuffer back.
#pragma once

#include <gtest/gtest.h>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

// Detect the adapter named (as VERDANTO_ADAPTER spells it) and open its detected mode;
// fails the test when it does not open.
void open_adapter(const char *name);

// The pixel at absolute device coordinates.
int pixel_at(int x, int y);

// How many pixels of the absolute rectangle (inclusive) have the colour.
int count_colour(int left, int top, int right, int bottom, int colour);

// How many pixels of the whole screen differ from colour 0.
int count_drawn();

class GfxTest : public ::testing::Test {
protected:
    void SetUp() override { open_adapter("vga"); }
    void TearDown() override { gfx::closegraph(); }
};
