// The logical graphics layer: opens the graphics device for the detected adapter, keeps a
// logical coordinate space scaled to the device, and wraps the drawing routines in it.
// Integers are 16-bit as the layer defines them; products are formed in 32 bits.
#pragma once

#include <cstdint>

#include "platform/graphics/graphics.h"

// Two signed 16-bit coordinates, in the layout the library's polygon routines take.
using point = gfx::pointtype;

// The colour record handed to graphics_open: a count and sixteen colours, entry 0 the background.
struct palette_record {
    uint8_t count;
    int8_t entries[16];
};

// ---- Device and logical extents -----------------------------------------------------------
void graphics_open(int16_t resolution_class, int16_t cga_mode, palette_record *palette,
                   int16_t border_colour);
int16_t physical_extent(int16_t x, int16_t y);
int16_t device_max_x();
int16_t device_max_y();
void set_logical_extent(int16_t max_x, int16_t max_y);
void logical_extent(int16_t x, int16_t y, int16_t *out);
void to_device_points(point *points, int16_t count);
void to_logical_points(point *points, int16_t count);
int8_t ega_palette_value(int8_t colour);
void set_border_colour_bios(int16_t colour);
void set_border_colour_ports(int16_t colour);

// ---- Drawing in logical coordinates -------------------------------------------------------
void lg_bar(int16_t left, int16_t top, int16_t right, int16_t bottom);
void lg_bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
              int16_t top_flag);
void lg_rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom);
void lg_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void lg_lineto(int16_t x, int16_t y);
void lg_linerel(int16_t dx, int16_t dy);
void lg_moveto(int16_t x, int16_t y);
void lg_moverel(int16_t dx, int16_t dy);
void lg_floodfill(int16_t x, int16_t y, int16_t border);
unsigned lg_getpixel(int16_t x, int16_t y);
void lg_putpixel(int16_t x, int16_t y, int16_t colour);
void lg_getimage(int16_t left, int16_t top, int16_t right, int16_t bottom, void *buffer);
uint16_t lg_imagesize(int16_t left, int16_t top, int16_t right, int16_t bottom);
void lg_putimage(int16_t left, int16_t top, const void *buffer, int16_t operation);
void lg_setviewport(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t clip);
void lg_outtextxy(int16_t x, int16_t y, const char *text);
void lg_ellipse(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t x_radius,
                int16_t y_radius);
void lg_fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius);
void lg_getviewsettings(gfx::viewporttype *viewport);
void lg_getxy(point *p);
void lg_text_extent(const char *text, point *extent);

void lg_drawpoly(int16_t count, const point *points, int16_t close);
void lg_fillpoly(int16_t count, const point *points);
void lg_rounded_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t radius,
                      int16_t rings);
void rounded_rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r);
void lg_set_colour(int16_t colour);
void lg_set_fill(int16_t pattern, int16_t colour);
void lg_set_text_style(int16_t font, int16_t direction, int16_t columns, int16_t rows);

// ---- Framed labels, in device pixels ------------------------------------------------------
void framed_label(int16_t x, int16_t y, const char *label, int16_t text_colour,
                  int16_t frame_colour, int16_t margin);
int16_t label_width(const char *label);
void draw_arrow(int16_t x, int16_t y, int16_t code);
