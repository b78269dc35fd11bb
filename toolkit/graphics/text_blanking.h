// Blanking a text that a screen drew, in the current fill settings (text_blanking.cpp): the
// band that the screen clears around the text, and the text's own ink wherever it reaches
// past that band.
#pragma once

#include <cstdint>

// Fills the box of the pixels that `text` drawn at device (x, y) in the current text settings
// set.
void bar_text_ink(int x, int y, const char *text);
// Fills the device band left ... right, top ... bottom, and the ink of `text` drawn at (x, y).
void bar_over_text(int left, int top, int right, int bottom, int x, int y, const char *text);
// The same in logical coordinates.
void lg_bar_over_text(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t x,
                      int16_t y, const char *text);
