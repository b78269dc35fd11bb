// Frames with rounded corners. The straight edges join the arc end points that the library
// reports, so the corners and edges meet without a gap whatever the arcs' rasterisation.
#include "toolkit/graphics/rounded_frame.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/int16_math.h"
#include "toolkit/graphics/points.h"

void rounded_rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t r) {
    using namespace lg16;
    // Corner centres in drawing order: top right, top left, bottom left, bottom right.
    const point centres[4] = {{sub(x2, r), add(y1, r)},
                              {add(x1, r), add(y1, r)},
                              {add(x1, r), sub(y2, r)},
                              {sub(x2, r), sub(y2, r)}};
    gfx::arccoordstype arc{};
    gfx::ellipse(centres[0].x, centres[0].y, 0, 90, r, r);
    gfx::getarccoords(&arc);
    const int first_start_x = arc.xstart;
    const int first_start_y = arc.ystart;
    int previous_end_x = arc.xend;
    int previous_end_y = arc.yend;
    for (int k = 1; k < 4; ++k) {
        gfx::ellipse(centres[k].x, centres[k].y, 90 * k, 90 * k + 90, r, r);
        gfx::getarccoords(&arc);
        gfx::line(previous_end_x, previous_end_y, arc.xstart, arc.ystart);
        previous_end_x = arc.xend;
        previous_end_y = arc.yend;
    }
    gfx::line(previous_end_x, previous_end_y, first_start_x, first_start_y);
}

void lg_rounded_frame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t radius,
                      int16_t rings) {
    if (rings < 1 || rings > 99) return;
    gfx::linesettingstype saved{};
    gfx::getlinesettings(&saved);
    // The radius is scaled horizontally: the corners are circular arcs in device pixels.
    point p[3] = {{left, top}, {right, bottom}, {radius, radius}};
    to_device_points(p, 3);
    gfx::setlinestyle(saved.linestyle, saved.upattern, gfx::NORM_WIDTH);
    int16_t x1 = p[0].x, y1 = p[0].y, x2 = p[1].x, y2 = p[1].y, r = p[2].x;
    // Each ring is a one-pixel outline one pixel inside the last, around the same centres.
    for (int16_t ring = 1; ring <= rings; ++ring) {
        rounded_rectangle(x1, y1, x2, y2, r);
        x1 = lg16::add(x1, 1);
        y1 = lg16::add(y1, 1);
        x2 = lg16::sub(x2, 1);
        y2 = lg16::sub(y2, 1);
        r = lg16::sub(r, 1);
    }
    gfx::setlinestyle(saved.linestyle, saved.upattern, saved.thickness);
}
