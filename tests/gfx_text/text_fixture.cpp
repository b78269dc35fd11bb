/*
 * Opens a VGA screen for each text test, with white as the drawing colour, and turns what is on it
 * into counts, snapshots and boxes in whole-screen coordinates. Measuring a text clears the screen
 * first, so earlier output must be captured before it.
 */
#include "tests/gfx_text/text_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "tests/support/detected_adapter.h"

void TextScreen::SetUp() {
    test_support::open_detected_adapter("vga");
    // A fatal failure in the helper ends only the helper, so SetUp has to return by itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(gfx::getmaxy(), 479) << "the text tests expect the VGA high mode";
    gfx::setcolor(gfx::WHITE);
}

void TextScreen::TearDown() { gfx::closegraph(); }

int screen_pixel(int x, int y) { return test_support::pixel_at(x, y); }

long count_colour(int colour) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return test_support::count_colour(0, 0, fb.width - 1, fb.height - 1, colour);
}

ink_box screen_ink() { return test_support::box_of(); }

std::vector<unsigned char> screen_snapshot() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return {fb.pixels, fb.pixels + fb.width * fb.height};
}

ink_box draw_and_measure(int x, int y, const char *text) {
    gfx::cleardevice();
    gfx::outtextxy(x, y, text);
    return screen_ink();
}

ink_box reported_ink(int x, int y, const char *text) {
    gfx::textinktype ink{};
    gfx::gettextink(x, y, text, &ink);
    // A right edge left of the left edge means no ink.
    if (ink.right < ink.left) return {gfx::getmaxx() + 1, gfx::getmaxy() + 1, -1, -1};
    gfx::viewporttype viewport{};
    gfx::getviewsettings(&viewport);
    return {ink.left + viewport.left, ink.top + viewport.top, ink.right + viewport.left,
            ink.bottom + viewport.top};
}
