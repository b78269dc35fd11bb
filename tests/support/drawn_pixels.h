// What the graphics library drew, read from its framebuffer in absolute device pixels: how many
// pixels of a rectangle have a colour, and the smallest box that holds the pixels of a colour.
#pragma once

#include <ostream>

namespace test_support {

int pixel_at(int x, int y);

// How many pixels of the rectangle (inclusive) have the colour.
int count_colour(int left, int top, int right, int bottom, int colour);

struct pixel_box {
    int left, top, right, bottom;  // inclusive; left > right when no pixel matched
    bool operator==(const pixel_box &) const = default;
    bool empty() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};
std::ostream &operator<<(std::ostream &out, const pixel_box &b);

// The smallest box holding every pixel of the given colour (any non-zero colour for -1).
pixel_box box_of(int colour = -1);

inline bool screen_is_blank() { return box_of().right < 0; }

}  // namespace test_support
