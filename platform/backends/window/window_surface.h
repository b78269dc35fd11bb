// What the window shows, drawn on the CPU into the window's own surface (no renderer, so no
// graphics driver stack is loaded, and none is needed where there is no graphics processor):
// the picture scaled as window_picture.h says, the border colour around it, and only the boxes
// of the window that the changed pixels touch, band by band, sent to the display.
#pragma once

#include <SDL.h>

#include "platform/dos/display.h"

namespace platform {

// Draws what the display shows into the window and sends the display what changed.
void present_on_surface(SDL_Window *window, const dos::display::picture &shown);
// What the window showed is lost (a resize, an expose, a new window): the next frame is sent
// whole.
void surface_lost();

}  // namespace platform
