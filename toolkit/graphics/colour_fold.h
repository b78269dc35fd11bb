// Drawing and fill colours folded onto the colours the device has (colour_fold.cpp), so that
// sixteen-colour drawing stays visible on two- and four-colour adapters.
#pragma once

#include <cstdint>

void lg_set_colour(int16_t colour);
void lg_set_fill(int16_t pattern, int16_t colour);
