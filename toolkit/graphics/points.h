// Points, and their conversion between the logical space and the device's, in place
// (points.cpp).
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

// Two signed 16-bit coordinates, in the layout the library's polygon routines take.
using point = gfx::pointtype;

void to_device_points(point *points, int16_t count);
void to_logical_points(point *points, int16_t count);
