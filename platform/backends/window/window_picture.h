// The picture in the window: the framebuffer at a 4:3 picture aspect, scaled so that every
// pixel of the mode keeps one size. It is first enlarged by the largest whole factor that fits
// (each pixel a block of nearest pixels), then only the remaining fraction is filtered to the
// window's picture, so no one-pixel line comes out doubled in one place and single in another,
// and none vanishes in a window smaller than the mode.
#pragma once

#include <SDL.h>

#include "platform/dos/display.h"

namespace platform {

struct window_size {
    int width, height;
};

// The picture of a mode: its width, and three quarters of it in height.
window_size picture_of_mode(int mode_width);
// The window to open: the largest whole multiple of the mode's picture that fits the usable
// desktop with room for the window's frame; the picture itself when none does.
window_size window_for_desktop(int mode_width, int usable_width, int usable_height);
// The whole factor per axis by which a mode's pixels are enlarged before the filtered rest.
window_size whole_factors(int mode_width, int mode_height, int picture_width, int picture_height);

// Fills the window with the renderer's draw colour (the border) and draws what the display
// shows into the picture rectangle; false when it could not be drawn.
bool draw_picture(SDL_Renderer *renderer, const dos::display::picture &shown,
                  const SDL_Rect &picture);
// Lets go of the textures; before the renderer is destroyed.
void release_picture();

}  // namespace platform
