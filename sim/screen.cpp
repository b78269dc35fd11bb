// Opening the simulation's screen; the program, its tests and its fuzzers all open it here.
#include "sim/screen.h"

#include "platform/graphics/graphics.h"

namespace {
constexpr int16_t border_colour = 1;
}

void open_simulation_screen(int16_t resolution_class, int16_t cga_mode) {
    // graphics_open rewrites the record it is given, so each opening gets its own copy.
    palette_record palette = start_palette;
    graphics_open(resolution_class, cga_mode, &palette, border_colour);
    set_logical_extent(logical_max_x, logical_max_y);
}

void solid(int colour) { gfx::setfillstyle(gfx::SOLID_FILL, colour); }
