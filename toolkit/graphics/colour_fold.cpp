// Colour numbers above the device's maximum colour folded onto the colours it has, so that
// the sixteen-colour drawing stays visible on two- and four-colour adapters.
#include "toolkit/graphics/colour_fold.h"

#include "platform/graphics/graphics.h"

namespace {

// k above max_colour becomes k mod max_colour, a remainder of 0 giving max_colour itself.
// On a two-colour device (max 1) every colour above 1 becomes 1.
int16_t fold_colour(int16_t k, int max_colour) {
    if (k <= max_colour || max_colour < 1) return k;
    const int remainder = k % max_colour;
    return static_cast<int16_t>(remainder == 0 ? max_colour : remainder);
}

// On a two-colour device a solid fill in colour 0..3 becomes a dot density drawn in colour 1.
int16_t two_colour_pattern(int16_t colour) {
    switch (colour) {
    case 0: return gfx::EMPTY_FILL;
    case 1: return gfx::WIDE_DOT_FILL;
    case 2: return gfx::CLOSE_DOT_FILL;
    default: return gfx::SOLID_FILL;
    }
}

}  // namespace

void lg_set_colour(int16_t colour) { gfx::setcolor(fold_colour(colour, gfx::getmaxcolor())); }

void lg_set_fill(int16_t pattern, int16_t colour) {
    const int max_colour = gfx::getmaxcolor();
    if (pattern == gfx::SOLID_FILL && max_colour == 1) {
        pattern = two_colour_pattern(colour);
        colour = 1;
    }
    gfx::setfillstyle(pattern, fold_colour(colour, max_colour));
}
