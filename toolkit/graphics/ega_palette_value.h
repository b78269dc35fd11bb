// The sixteen colour numbers as EGA palette values (ega_palette_value.cpp).
#pragma once

#include <cstdint>

int8_t ega_palette_value(int8_t colour);
