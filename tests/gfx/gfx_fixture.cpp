/*
 * Counts the drawn pixels as all pixels less those of colour 0.
 */
#include "tests/gfx/gfx_fixture.h"

int count_drawn() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return fb.width * fb.height - count_colour(0, 0, fb.width - 1, fb.height - 1, 0);
}
