// Conversion of point arrays between the logical space and the device space, in place.
// The arithmetic is exact: a 32-bit product, a truncating 32-bit division of which only the
// low 16 bits are kept, then a 16-bit rounding step (q + 1) / 2 that also truncates.
#include "toolkit/graphics/points.h"

#include "toolkit/graphics/extents.h"
#include "toolkit/graphics/int16_math.h"

namespace {

// KEPT QUIRK: both divisions truncate toward zero, so a negative value often comes out one
// greater than rounding would give (-5 stays -4 on equal extents); drawings at negative
// positions land where the original put them.
int16_t scale(int16_t value, int16_t to_extent, int16_t from_extent) {
    // 2 * value * to_extent in 32 bits; the one product that leaves the range
    // (-32768 * -32768 * 2) wraps modulo 2^32 as the original's long arithmetic did.
    const int32_t product =
        static_cast<int32_t>(static_cast<uint32_t>(2) * static_cast<uint32_t>(int32_t{value}) *
                             static_cast<uint32_t>(int32_t{to_extent}));
    // Divided in 64 bits so that INT32_MIN / -1 is defined; only the low 16 bits are kept.
    const int16_t q = lg16::low16(int64_t{product} / from_extent);
    return lg16::div(lg16::add(q, 1), 2);
}

// A conversion out of an extent that is still zero would divide by zero; the points are then
// left as they are, so drawing before the device or the logical space is set cannot crash.
void convert(point *points, int16_t count, int16_t to_x, int16_t to_y, int16_t from_x,
             int16_t from_y) {
    if (from_x == 0 || from_y == 0) return;
    for (int16_t i = 0; i < count; ++i) {
        points[i].x = scale(points[i].x, to_x, from_x);
        points[i].y = scale(points[i].y, to_y, from_y);
    }
}

}  // namespace

void to_device_points(point *points, int16_t count) {
    int16_t logical[2];
    logical_extent(0, 0, logical);
    convert(points, count, device_max_x(), device_max_y(), logical[0], logical[1]);
}

void to_logical_points(point *points, int16_t count) {
    int16_t logical[2];
    logical_extent(0, 0, logical);
    convert(points, count, logical[0], logical[1], device_max_x(), device_max_y());
}
