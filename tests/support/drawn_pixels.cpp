/*
 * Scans the framebuffer pixel by pixel through pixel_at, which takes rows as stored one after
 * another and does not check its coordinates.
 */
#include "tests/support/drawn_pixels.h"

#include "platform/graphics/framebuffer.h"

namespace test_support {

int pixel_at(int x, int y) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return fb.pixels[y * fb.width + x];
}

int count_colour(int left, int top, int right, int bottom, int colour) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += pixel_at(x, y) == colour;
    return n;
}

std::ostream &operator<<(std::ostream &out, const pixel_box &b) {
    return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

pixel_box box_of(int colour) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    // Starts inside out, so the first match sets all four edges: a lone pixel at (5, 7) gives (5,
    // 7)-(5, 7). With no match, right stays -1.
    pixel_box b{fb.width, fb.height, -1, -1};
    for (int y = 0; y < fb.height; ++y) {
        for (int x = 0; x < fb.width; ++x) {
            const int p = pixel_at(x, y);
            if (colour < 0 ? p == 0 : p != colour) continue;
            if (x < b.left) b.left = x;
            if (y < b.top) b.top = y;
            if (x > b.right) b.right = x;
            if (y > b.bottom) b.bottom = y;
        }
    }
    return b;
}

}  // namespace test_support
