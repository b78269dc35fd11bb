// A stroked font sized so that its letters fill a grid of columns and rows on any device
// (text_style.cpp).
#pragma once

#include <cstdint>

void lg_set_text_style(int16_t font, int16_t direction, int16_t columns, int16_t rows);
