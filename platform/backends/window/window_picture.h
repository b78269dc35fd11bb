// The picture in the window: the framebuffer at a 4:3 picture aspect, scaled on the CPU so
// that every pixel of the mode keeps one size. It is first enlarged by the largest whole
// factor that fits (each pixel a block of nearest pixels), then only the remaining fraction is
// filtered to the window's picture, so no one-pixel line comes out doubled in one place and
// single in another, and none vanishes in a window smaller than the mode. Only the part of the
// window that a changed box of the mode touches is drawn again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/display.h"

namespace platform {

struct window_size {
    int width, height;
};

// The picture of a mode: its width, and three quarters of it in height.
window_size picture_of_mode(int mode_width);
// The window to open: the largest whole multiple of the mode's picture that fits the usable
// desktop with room for the window's frame; the picture itself when none does.
window_size window_for_desktop(int mode_width, int usable_width, int usable_height);
// The whole factor per axis by which a mode's pixels are enlarged before the filtered rest.
window_size whole_factors(int mode_width, int mode_height, int picture_width, int picture_height);

// How one axis of the window's picture is made from the mode's pixels: each picture pixel from
// two neighbouring mode pixels, with the weight of the second out of 256 (0 where only the
// first is seen).
struct axis_scale {
    std::vector<int> first, second;
    std::vector<uint32_t> weight;
    int whole_factor = 0;  // when the axis is the mode enlarged by it alone, nothing filtered
};

// Where the picture lies in a window and how it is scaled there.
struct picture_layout {
    dos::display::box in_window;  // the 4:3 picture, as large as the window allows, centred
    axis_scale across, down;
};
picture_layout layout_picture(int mode_width, int mode_height, int window_width, int window_height);

// The window's pixels as 0xRRGGBB, row by row, pitch pixels apart.
struct rgb_pixels {
    uint32_t *pixels;
    int pitch;
    int width, height;
};

// Fills a box of the window with one colour (the border).
void fill_box(const rgb_pixels &window, const dos::display::box &b, uint32_t rgb);
// Draws the part of the picture that the mode's box changed touches; returns the box of the
// window drawn (empty when it touches none).
dos::display::box draw_scaled(const picture_layout &layout, const dos::display::picture &shown,
                              const dos::display::box &changed, const rgb_pixels &window);

}  // namespace platform
