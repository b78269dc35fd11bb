// Blanking a text that a screen drew.
//
// The screens take a text away by filling a band measured from its width and the text height
// of its face. The stroked face reaches outside that height: the descenders and the cedilla,
// the comma, slashes and brackets below the baseline, the accents of capitals above the
// capitals. A band alone leaves those pixels behind (the foot of the "/" of "S/N" once the
// quit question is answered N, the tail of a "g" after a Backspace): a fault of the
// original's bands, mended here. Besides the band, the box of the text's own ink is filled,
// as the graphics library reports it for the current text settings; inside the band every
// pixel is blanked as before.
#include "toolkit/graphics/text_blanking.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/points.h"

void bar_text_ink(int x, int y, const char *text) {
    gfx::textinktype ink{};
    gfx::gettextink(x, y, text, &ink);
    if (ink.right >= ink.left) gfx::bar(ink.left, ink.top, ink.right, ink.bottom);
}

void bar_over_text(int left, int top, int right, int bottom, int x, int y, const char *text) {
    gfx::bar(left, top, right, bottom);
    bar_text_ink(x, y, text);
}

void lg_bar_over_text(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t x,
                      int16_t y, const char *text) {
    point p[3] = {{left, top}, {right, bottom}, {x, y}};
    to_device_points(p, 3);
    bar_over_text(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, text);
}
