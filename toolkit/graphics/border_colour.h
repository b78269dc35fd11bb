// The border (overscan) colour (border_colour.cpp), through the video BIOS or straight through
// the attribute controller's ports.
#pragma once

#include <cstdint>

void set_border_colour_bios(int16_t colour);
void set_border_colour_ports(int16_t colour);
