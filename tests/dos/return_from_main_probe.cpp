// A program that starts the platform, opens graphics and returns from main (rather than ending
// through dos::exit) must end cleanly: the platform's at-exit handler closes only the backend,
// never the graphics library's state, which static destruction may already have taken (a
// double free under the sanitizers once). Runs headless; exit status 0 is a pass.
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"

int main() {
    setenv("VERDANTO_BACKEND", "headless", 1);
    unsetenv("VERDANTO_KEYS");
    dos::platform_start(dos::program_kind::graphics);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, "");
    return 0;
}
