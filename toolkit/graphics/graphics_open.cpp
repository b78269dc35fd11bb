// Opening the graphics device: detection, then a mode, colours, border and device extent
// chosen by the detected driver and the requested resolution class.
#include "toolkit/graphics/graphics_open.h"

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/graphics/border_colour.h"
#include "toolkit/graphics/ega_palette_value.h"
#include "toolkit/graphics/extents.h"

namespace {

// KEPT QUIRK: the caller's record is rewritten with the hardware values it sets, so a second
// opening with the same record would map them again; the program opens the device once.
void set_mapped_palette(palette_record *palette, unsigned entries) {
    for (unsigned i = 0; i < entries; ++i) {
        palette->entries[i] = ega_palette_value(palette->entries[i]);
        gfx::setpalette(static_cast<int>(i), palette->entries[i]);
    }
}

// CGA, MCGA and AT&T 400: the mode is the caller's CGA mode number.
void open_cga_class(int driver, int16_t cga_mode, const palette_record *palette,
                    int16_t border_colour) {
    if (driver == gfx::CGA) set_border_colour_bios(border_colour);
    gfx::setgraphmode(cga_mode);
    gfx::setbkcolor(palette->entries[0]);
    // The mode is compared unsigned, so a negative one falls to the 320-wide extent.
    switch (static_cast<uint16_t>(cga_mode)) {
    case 0:
    case 1:
    case 2:
    case 3: physical_extent(319, 199); break;
    case 4: physical_extent(639, 199); break;
    case 5: physical_extent(639, driver == gfx::MCGA ? 479 : 399); break;
    default: physical_extent(319, 199); break;
    }
}

void open_ega(int16_t resolution_class, palette_record *palette, int16_t border_colour) {
    if (resolution_class == 0 || resolution_class == 1) {
        gfx::setgraphmode(gfx::EGALO);
        physical_extent(639, 199);
    } else if (resolution_class == 2) {
        gfx::setgraphmode(gfx::EGAHI);
        physical_extent(639, 349);
    }
    if (gfx::getgraphmode() != gfx::EGAHI) physical_extent(639, 199);
    palette->count = 16;
    set_border_colour_ports(border_colour);
    set_mapped_palette(palette, 16);
}

void open_ega64(int16_t resolution_class, palette_record *palette, int16_t border_colour) {
    if (resolution_class >= 0 && resolution_class <= 2) {
        gfx::setgraphmode(gfx::EGA64LO);
        palette->count = resolution_class == 2 ? 4 : 16;
        physical_extent(639, 199);
    }
    if (gfx::getgraphmode() != gfx::EGA64HI) physical_extent(639, 199);
    set_border_colour_ports(border_colour);
    // With another class the count is the caller's; the record has sixteen entries, so no
    // more than sixteen are mapped whatever it says.
    set_mapped_palette(palette, palette->count < 16 ? palette->count : 16);
}

void open_vga(int16_t resolution_class, const palette_record *palette, int16_t border_colour) {
    static constexpr int16_t max_y_by_class[3] = {199, 349, 479};
    if (resolution_class >= 0 && resolution_class <= 2) {
        gfx::setgraphmode(resolution_class);
        physical_extent(639, max_y_by_class[resolution_class]);
    }
    set_border_colour_ports(border_colour);
    for (int i = 0; i < 16; ++i) gfx::setpalette(i, palette->entries[i]);
}

}  // namespace

void graphics_open(int16_t resolution_class, int16_t cga_mode, palette_record *palette,
                   int16_t border_colour) {
    int driver = gfx::DETECT;
    int mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    const int result = gfx::graphresult();
    if (result < 0) dos::fatal(1, "GraphicsError: %s", gfx::grapherrormsg(result));
    switch (driver) {
    case gfx::CGA:
    case gfx::MCGA:
    case gfx::ATT400: open_cga_class(driver, cga_mode, palette, border_colour); break;
    case gfx::EGA: open_ega(resolution_class, palette, border_colour); break;
    case gfx::EGA64: open_ega64(resolution_class, palette, border_colour); break;
    case gfx::VGA: open_vga(resolution_class, palette, border_colour); break;
    case gfx::EGAMONO: physical_extent(639, 349); break;
    case gfx::IBM8514: physical_extent(639, 479); break;
    case gfx::HERCMONO: physical_extent(719, 347); break;
    case gfx::PC3270: physical_extent(719, 349); break;
    default: break;  // an unknown driver: nothing is set
    }
}
