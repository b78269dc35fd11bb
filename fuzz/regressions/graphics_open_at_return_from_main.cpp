// A program that starts the platform, opens graphics and returns from main (rather than ending
// through dos::exit) must end cleanly. Under AddressSanitizer it reports a double free: the
// device state of the graphics library is a function-local static made after platform_start
// registered its at-exit handler, so it is destroyed first, and the handler's closegraph then
// frees its pixel vector a second time. Runs headless; exit status 0 is a pass.
#include <cstdlib>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"

int main()
{
    setenv("VERDANTO_BACKEND", "headless", 1);
    unsetenv("VERDANTO_KEYS");
    dos::platform_start(dos::program_kind::graphics);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, "");
    return 0;
}
