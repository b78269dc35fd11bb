// Opening the graphics device for the detected adapter (graphics_open.cpp): a mode, the
// colours of a palette record, the border colour and the device extent, chosen by the driver
// and the requested resolution class.
#pragma once

#include <cstdint>

// The colour record handed to graphics_open: a count and sixteen colours, entry 0 the background.
struct palette_record {
    uint8_t count;
    int8_t entries[16];
};

void graphics_open(int16_t resolution_class, int16_t cga_mode, palette_record *palette,
                   int16_t border_colour);
