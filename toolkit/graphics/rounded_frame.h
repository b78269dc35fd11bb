// Frames with rounded corners (rounded_frame.cpp): rounded_rectangle in device pixels, and a
// frame of several rings in logical coordinates.
#pragma once

#include <cstdint>

void lg_rounded_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t radius,
                      int16_t rings);
void rounded_rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r);
