// A small graphics program for the window tests and measurements: waits for keys and answers
// each with a full-screen colour (x: light red, an extended key: light green, others: yellow)
// and the key's code printed through the console; t also sounds a short tone; q ends it. With
// the argument "blink" it waits as the entry fields do, polling the keyboard and the clock
// while a cursor blinks.
#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"

namespace {

void on_shutdown() { std::fprintf(stderr, "probe: shutdown hook\n"); }

void fill_screen(int colour) {
    gfx::setfillstyle(gfx::SOLID_FILL, colour);
    gfx::bar(0, 0, gfx::getmaxx(), gfx::getmaxy());
}

// The cursor of an entry field: shown for half a second, hidden for half a second.
void blink_until_key() {
    while (!dos::kbhit()) {
        dos::clock_t t0 = dos::clock();
        gfx::setfillstyle(gfx::SOLID_FILL, gfx::WHITE);
        gfx::bar(0, 470, 5, 479);
        while (!dos::kbhit() && (dos::clock() - t0) / dos::CLK_TCK < 0.5) {}
        gfx::setfillstyle(gfx::SOLID_FILL, gfx::BLACK);
        gfx::bar(0, 470, 5, 479);
        while (!dos::kbhit() && (dos::clock() - t0) / dos::CLK_TCK < 1.0) {}
    }
}

}  // namespace

int main(int argc, char **argv) {
    bool blink = argc > 1 && std::strcmp(argv[1], "blink") == 0;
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
        if (blink) blink_until_key();
        int c = dos::getch();
        if (c == 'q') break;
        int colour = gfx::YELLOW;
        if (c == 'x') colour = gfx::LIGHTRED;
        if (c == 't') {
            dos::sound(440);
            dos::delay(50);
            dos::nosound();
        }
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
