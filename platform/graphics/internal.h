// Shared between the graphics library's own files (drawing core, text and fonts); nothing
// outside platform/graphics includes it.
#pragma once

namespace gfx::detail {

// Drawing core.
int reduce_colour(int colour);                 // keep the low bits the device has
void plot(int x, int y, int colour);           // viewport-relative, clipped, current write mode
void plot_absolute(int x, int y, int colour);  // whole-screen coordinates, clipped to the device
void stroke(int x1, int y1, int x2,
            int y2);  // viewport-relative solid 1-pixel line, current colour
void touch();         // the framebuffer changed: bump its generation
int device_width();
int device_height();

// Text: back to the default font, size 1, left/top justification (initgraph, graphdefaults).
void reset_text_settings();

}  // namespace gfx::detail
