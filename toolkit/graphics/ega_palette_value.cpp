// The sixteen colour numbers as EGA palette values (two bits per gun, rgbRGB).
#include "toolkit/graphics/ega_palette_value.h"

int8_t ega_palette_value(int8_t colour) {
    if (colour == 6) return 20;  // brown: dark yellow with the secondary green bit
    if (colour > 7)
        return static_cast<int8_t>(
            static_cast<uint8_t>(colour + 48));  // bright: the secondary bits
    return colour;
}
