#include "tests/gfx/gfx_fixture.h"

#include <cstdlib>

void open_adapter(const char *name) {
    gfx::closegraph();
    setenv("VERDANTO_ADAPTER", name, 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    const int result = gfx::graphresult();
    ASSERT_EQ(result, gfx::grOk) << name << ": " << gfx::grapherrormsg(result);
}

int count_drawn() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    return fb.width * fb.height - count_colour(0, 0, fb.width - 1, fb.height - 1, 0);
}
