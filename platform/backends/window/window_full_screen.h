// Full screen and back, as Alt+Enter asks. Under a window manager the window asks it for the
// full screen. An X server with no window manager (a kiosk, a bare virtual display) grants no
// such wish, and would leave the window as it was while it drew for the whole screen: there
// the window itself covers the screen, and goes back to where it was, at its size, the second
// time.
#pragma once

#include <SDL.h>

namespace platform {

void toggle_full_screen(SDL_Window *window);
void forget_full_screen();  // the window is gone

}  // namespace platform
