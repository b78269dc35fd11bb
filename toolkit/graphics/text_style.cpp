// A stroked font sized so that its letters fill a grid of columns and rows on any device.
#include "toolkit/graphics/text_style.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/extents.h"
#include "toolkit/graphics/int16_math.h"

namespace {

constexpr int REFERENCE_SIZE = 4;  // the size at which the reference letter is measured

// The device length in pixels divided into cells, rounded: ((max + 1) * 2 / cells + 1) / 2,
// all in 16 bits. No cells at all leaves the reference size in that direction.
int16_t cell_pixels(int16_t device_max, int16_t cells, int16_t reference) {
    using namespace lg16;
    if (cells == 0) return reference;
    return div(add(div(mul(add(device_max, 1), 2), cells), 1), 2);
}

}  // namespace

void lg_set_text_style(int16_t font, int16_t direction, int16_t columns, int16_t rows) {
    gfx::settextstyle(font, gfx::HORIZ_DIR, REFERENCE_SIZE);
    const int16_t h = static_cast<int16_t>(gfx::textheight("M"));
    const int16_t w = static_cast<int16_t>(gfx::textwidth("M"));
    const int16_t mx = cell_pixels(device_max_x(), columns, w);
    const int16_t my = cell_pixels(device_max_y(), rows, h);
    gfx::setusercharsize(mx, w, my, h);
    gfx::settextstyle(font, direction, 0);  // size 0: the user character size just set
}
