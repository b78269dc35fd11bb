// The device's extent, recorded when the device is opened, and the logical space's, set by
// the program (extents.cpp). A setting call with a zero argument only reads.
#pragma once

#include <cstdint>

int16_t physical_extent(int16_t x, int16_t y);
int16_t device_max_x();
int16_t device_max_y();
void set_logical_extent(int16_t max_x, int16_t max_y);
void logical_extent(int16_t x, int16_t y, int16_t *out);
