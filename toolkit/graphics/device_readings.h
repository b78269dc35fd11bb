// The readings that go the other way (device_readings.cpp): device values from the library,
// returned in logical units.
#pragma once

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/points.h"

void lg_getviewsettings(gfx::viewporttype *viewport);
void lg_getxy(point *p);
void lg_text_extent(const char *text, point *extent);
