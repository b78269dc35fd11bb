// Polygons in logical coordinates. The caller's points are read only: a copy on the heap is
// converted to device pixels, drawn and released.
#include "toolkit/graphics/polygons.h"

#include "platform/graphics/graphics.h"
#include <algorithm>
#include <memory>
#include <new>

namespace {

// A device-pixel copy of the caller's points, with room for one extra point when asked.
// Empty when there is nothing to copy or the heap has no block for it; nothing is drawn then.
std::unique_ptr<point[]> device_copy(int16_t count, const point *points, int16_t extra) {
    if (count < 1) return nullptr;
    std::unique_ptr<point[]> copy(new (std::nothrow) point[count + extra]);
    if (copy) std::copy(points, points + count, copy.get());
    return copy;
}

}  // namespace

void lg_drawpoly(int16_t count, const point *points, int16_t close) {
    const int16_t extra = close != 0 ? 1 : 0;
    std::unique_ptr<point[]> copy = device_copy(count, points, extra);
    if (!copy) return;
    if (extra) copy[count] = copy[0];
    const int16_t total = static_cast<int16_t>(count + extra);
    to_device_points(copy.get(), total);
    gfx::drawpoly(total, copy.get());
}

void lg_fillpoly(int16_t count, const point *points) {
    std::unique_ptr<point[]> copy = device_copy(count, points, 0);
    if (!copy) return;
    to_device_points(copy.get(), count);
    gfx::fillpoly(count, copy.get());
}
