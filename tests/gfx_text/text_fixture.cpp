#include "tests/gfx_text/text_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

void text_screen::SetUp() {
    setenv("VERDANTO_ADAPTER", "vga", 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    ASSERT_EQ(gfx::graphresult(), gfx::grOk);
    ASSERT_EQ(gfx::getmaxy(), 479) << "the text tests expect the VGA high mode";
    gfx::setcolor(gfx::WHITE);
}

void text_screen::TearDown() { gfx::closegraph(); }

int screen_pixel(int x, int y) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return fb.pixels[y * fb.width + x];
}

long count_colour(int colour) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return std::count(fb.pixels, fb.pixels + fb.width * fb.height, colour);
}

ink_box screen_ink() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    ink_box box{fb.width, fb.height, -1, -1};
    for (int y = 0; y < fb.height; ++y) {
        for (int x = 0; x < fb.width; ++x) {
            if (!fb.pixels[y * fb.width + x]) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    }
    return box;
}

std::vector<unsigned char> screen_snapshot() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return {fb.pixels, fb.pixels + fb.width * fb.height};
}

ink_box draw_and_measure(int x, int y, const char *text) {
    gfx::cleardevice();
    gfx::outtextxy(x, y, text);
    return screen_ink();
}
