// What the graphics library offers below the classic routines: the framebuffer for the
// backends and the console, the display hooks that initgraph uses to open a screen, the
// character cells of the adapter's text font, and PNG snapshots. Nothing above platform/
// includes this header.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// The framebuffer as it stands: one byte per pixel, a colour index 0..15.
struct framebuffer_view {
    bool open;              // graphics mode is on
    int width, height;      // device pixels (getmaxx() + 1, getmaxy() + 1)
    const uint8_t *pixels;  // width * height colour indices, row by row
    uint64_t generation;    // bumped by every call that changes pixels or colours
};
framebuffer_view framebuffer();

// The colour the display shows for a pixel index in the current mode (fixed CGA palettes,
// background colour, EGA colour values of the sixteen-colour palette), as 0xRRGGBB.
uint32_t display_rgb(int index);

// The colour of an EGA colour value 0..63 (two bits per gun), as 0xRRGGBB.
uint32_t ega_rgb(int ega_value);

// A PNG of the screen: at device resolution (out_width = out_height = 0), or scaled to the
// given size. False when the file cannot be written.
bool save_png(const char *path, int out_width = 0, int out_height = 0);
// A PNG of any indexed picture (colour indices 0..15, rgb holding sixteen 0xRRGGBB colours), at
// its own size or scaled as save_png scales.
bool save_indexed_png(const char *path, const uint8_t *pixels, int width, int height,
                      const uint32_t *rgb, int out_width = 0, int out_height = 0);

// The screen that initgraph opens and closegraph closes: a backend registers these.
// open_screen returns why no screen can be had, empty when it opened; initgraph reports
// grNotDetected with that reason.
struct display_hooks {
    std::string (*open_screen)(int width, int height);
    void (*close_screen)();
    void (*mode_changed)(int width, int height);  // setgraphmode switched the resolution
};
void set_display_hooks(const display_hooks &hooks);

// The adapter's own text output: the character ch of code page 437 in the bitmap face of
// the given cell height (8, 14 or 16), its top left corner at device pixel (x, y) of the
// whole screen (not the viewport), in colour fg on a cell painted in colour bg.
void draw_char_cell(int x, int y, unsigned char ch, int cell_height, int fg, int bg);

// The text cell height of the current mode: 16 on 480 lines, 14 on 350, 8 on 200.
int text_cell_height();

}  // namespace gfx
