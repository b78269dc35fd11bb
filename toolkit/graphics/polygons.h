// Polygons in logical coordinates (polygons.cpp); the caller's points are read only.
#pragma once

#include <cstdint>

#include "toolkit/graphics/points.h"

void lg_drawpoly(int16_t count, const point *points, int16_t close);
void lg_fillpoly(int16_t count, const point *points);
