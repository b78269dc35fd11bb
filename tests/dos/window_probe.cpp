// A small graphics program for the window tests and measurements: waits for keys and answers
// each with a full-screen colour (x: light red, an extended key: light green, others: yellow)
// and the key's code printed through the console; q ends it.
#include <cstdio>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"

namespace {

void on_shutdown() { std::fprintf(stderr, "probe: shutdown hook\n"); }

void fill_screen(int colour) {
    gfx::setfillstyle(gfx::SOLID_FILL, colour);
    gfx::bar(0, 0, gfx::getmaxx(), gfx::getmaxy());
}

} // namespace

int main() {
    dos::platform_start(dos::program_kind::graphics);
    dos::set_shutdown_hook(on_shutdown);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, "");
    int error = gfx::graphresult();
    if (error != gfx::grOk) {
        dos::printf("GraphicsError: %s\n", gfx::grapherrormsg(error));
        dos::exit(1);
    }
    fill_screen(gfx::BLUE);
    for (;;) {
        int c = dos::getch();
        if (c == 'q') break;
        int colour = gfx::YELLOW;
        if (c == 'x') colour = gfx::LIGHTRED;
        if (c == 0) {
            c = dos::getch();
            colour = gfx::LIGHTGREEN;
        }
        fill_screen(colour);
        gfx::setcolor(gfx::WHITE);
        dos::gotoxy(1, 1);
        dos::printf("key %d", c);
    }
    gfx::closegraph();
    dos::printf("probe: done\n");
    dos::exit(0);
}
