// A graphics screen opened with initgraph for the text tests, and ways to read what was drawn.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/drawn_pixels.h"

// Opens the VGA high mode (640 x 480) before each test, whatever adapter the environment
// names, and closes it after.
class TextScreen : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

using ink_box = test_support::pixel_box;  // whole-screen pixels

int screen_pixel(int x, int y);
long count_colour(int colour);
ink_box screen_ink();  // the box of every pixel that is not colour 0
std::vector<unsigned char> screen_snapshot();

// Clears the screen, draws the text and reads back the box of its ink.
ink_box draw_and_measure(int x, int y, const char *text);
// The box of the text's ink as the library reports it, moved from the viewport to the whole
// screen; empty as draw_and_measure's is when the text sets no pixel.
ink_box reported_ink(int x, int y, const char *text);
