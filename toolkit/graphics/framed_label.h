// Small framed labels in device pixels (framed_label.cpp): a text, or an arrow symbol, with a
// rectangle round it.
#pragma once

#include <cstdint>

void framed_label(int16_t x, int16_t y, const char *label, int16_t text_colour,
                  int16_t frame_colour, int16_t margin);
int16_t label_width(const char *label);
void draw_arrow(int16_t x, int16_t y, int16_t code);
