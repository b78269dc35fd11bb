// The drawing routines in logical coordinates (wrappers.cpp): each converts its positions and
// sizes to device pixels and calls the library routine of the same name.
#pragma once

#include <cstdint>

// Lets callers draw in 16-bit logical coordinates without knowing the device's resolution. Most
// routines take absolute positions, while lg_linerel and lg_moverel take offsets. Saving a screen
// area and putting it back takes three calls in order: lg_imagesize to learn the room needed,
// lg_getimage to fill a buffer, and lg_putimage to draw from it.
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
// No buffer size is passed, so the caller must provide at least what lg_imagesize gives for the
// same corners.
void lg_getimage(int16_t left, int16_t top, int16_t right, int16_t bottom, void *buffer);
uint16_t lg_imagesize(int16_t left, int16_t top, int16_t right, int16_t bottom);
void lg_putimage(int16_t left, int16_t top, const void *buffer, int16_t operation);
void lg_setviewport(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t clip);
void lg_outtextxy(int16_t x, int16_t y, const char *text);
void lg_ellipse(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t x_radius,
                int16_t y_radius);
void lg_fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius);
