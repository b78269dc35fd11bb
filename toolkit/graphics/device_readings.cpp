// The readings that go the other way: device values from the library, returned in logical
// units.
#include "toolkit/graphics/device_readings.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/int16_math.h"

// Both corners go through one conversion, and the record's other fields stay as the library filled
// them. While the device extent is still zero, the corners remain in device pixels.
void lg_getviewsettings(gfx::viewporttype *viewport) {
    gfx::getviewsettings(viewport);
    point corners[2] = {{lg16::low16(viewport->left), lg16::low16(viewport->top)},
                        {lg16::low16(viewport->right), lg16::low16(viewport->bottom)}};
    to_logical_points(corners, 2);
    viewport->left = corners[0].x;
    viewport->top = corners[0].y;
    viewport->right = corners[1].x;
    viewport->bottom = corners[1].y;
}

void lg_getxy(point *p) {
    p->x = lg16::low16(gfx::getx());
    p->y = lg16::low16(gfx::gety());
    to_logical_points(p, 1);
}

// Width and height travel as one point, so each scales by its own axis: 80 pixels on a device
// maximum of 639 with a logical maximum of 319 give 40.
void lg_text_extent(const char *text, point *extent) {
    extent->x = lg16::low16(gfx::textwidth(text));
    extent->y = lg16::low16(gfx::textheight(text));
    to_logical_points(extent, 1);
}
