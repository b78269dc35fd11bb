// Colours: the current colour, background, the sixteen-colour palette of EGA colour values,
// the fixed four-colour palettes of the CGA-class modes, and what the display shows for each
// pixel index.
#include "platform/graphics/core_state.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// Colours 1..3 of the four fixed palettes of the 320 x 200 four-colour modes, as EGA colour values.
constexpr signed char cga_palettes[4][3] = {
    {58, 60, 62},  // light green, light red, yellow
    {59, 61, 63},  // light cyan, light magenta, white
    {2, 4, 20},    // green, red, brown
    {3, 5, 7},     // cyan, magenta, light grey
};

bool monochrome_adapter(int driver) {
    return driver == EGAMONO || driver == HERCMONO || driver == PC3270;
}

}  // namespace

const signed char core::default_palette[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                               56, 57, 58, 59, 60, 61, 62, 63};

int detail::reduce_colour(int colour) { return colour & getmaxcolor(); }

uint32_t ega_rgb(int ega_value) {
    // Bits 0..2 are the primary blue, green, red (two thirds of a gun), bits 3..5 the
    // secondary ones (one third).
    auto gun = [ega_value](int primary_bit, int secondary_bit) -> uint32_t {
        return ((ega_value >> primary_bit) & 1) * 0xAAu +
               ((ega_value >> secondary_bit) & 1) * 0x55u;
    };
    return (gun(2, 5) << 16) | (gun(1, 4) << 8) | gun(0, 3);
}

uint32_t display_rgb(int index) {
    const core::device_state &s = core::state();
    const int background = core::default_palette[s.bk_colour & 15];
    switch (s.info.colours) {
    case 16: return ega_rgb(s.palette[index & 15]);
    case 4: {
        const int i = index & 3;
        if (i == 0) return ega_rgb(background);
        return ega_rgb(cga_palettes[s.info.cga_palette & 3][i - 1]);
    }
    default:
        if (index & 1) return ega_rgb(63);
        return monochrome_adapter(s.driver) ? 0 : ega_rgb(background);
    }
}

void setcolor(int color) { core::state().colour = detail::reduce_colour(color); }
int getcolor() { return core::state().colour; }

void setbkcolor(int color) {
    core::device_state &s = core::state();
    s.bk_colour = color & 15;
    if (s.info.colours == 16) s.palette[0] = core::default_palette[s.bk_colour];
    detail::touch();
}
int getbkcolor() { return core::state().bk_colour; }

void setpalette(int colornum, int color) {
    core::device_state &s = core::state();
    if (colornum < 0 || colornum > 15) {
        s.error = grError;
        return;
    }
    s.palette[colornum] = static_cast<signed char>(color & 63);
    // The four-colour modes have fixed colours 1..3; their entry 0 is the background.
    if (s.info.colours == 4 && colornum == 0) s.bk_colour = color & 15;
    detail::touch();
}

void getpalette(palettetype *palette) {
    if (palette == nullptr) return;
    const core::device_state &s = core::state();
    palette->size = static_cast<unsigned char>(s.info.colours);
    for (int i = 0; i < 16; ++i) palette->colors[i] = s.palette[i];
}

}  // namespace gfx
