// The drawing routines in logical coordinates: each converts its positions and sizes to
// device pixels in a local array and calls the library routine of the same name.
#include "toolkit/graphics/wrappers.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/points.h"

namespace {

// Taking the array by reference deduces N, so the count passed on cannot disagree with the array's
// length.
template <int N>
void to_device(point (&points)[N]) {
    to_device_points(points, N);
}

// With a logical maximum of 1000 and a device maximum of 639, x = 500 becomes 639000 / 1000 = 639,
// then (639 + 1) / 2 = 320.
point device_point(int16_t x, int16_t y) {
    point p[1] = {{x, y}};
    to_device(p);
    return p[0];
}

}  // namespace

void lg_bar(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    point p[2] = {{left, top}, {right, bottom}};
    to_device(p);
    gfx::bar(p[0].x, p[0].y, p[1].x, p[1].y);
}

void lg_bar3d(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t depth,
              int16_t top_flag) {
    // The depth is a horizontal size; the y of its point is converted and not used.
    point p[3] = {{left, top}, {right, bottom}, {depth, 0}};
    to_device(p);
    gfx::bar3d(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, top_flag);
}

void lg_rectangle(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    point p[2] = {{left, top}, {right, bottom}};
    to_device(p);
    gfx::rectangle(p[0].x, p[0].y, p[1].x, p[1].y);
}

void lg_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    point p[2] = {{x1, y1}, {x2, y2}};
    to_device(p);
    gfx::line(p[0].x, p[0].y, p[1].x, p[1].y);
}

void lg_lineto(int16_t x, int16_t y) {
    const point p = device_point(x, y);
    gfx::lineto(p.x, p.y);
}

// The offset is scaled by itself, not as the difference of two converted positions, so rounding
// adds up over a chain of steps. On equal extents 5 stays 5 but -5 becomes -4, so a step out and
// back ends one pixel off.
void lg_linerel(int16_t dx, int16_t dy) {
    const point p = device_point(dx, dy);
    gfx::linerel(p.x, p.y);
}

void lg_moveto(int16_t x, int16_t y) {
    const point p = device_point(x, y);
    gfx::moveto(p.x, p.y);
}

void lg_moverel(int16_t dx, int16_t dy) {
    const point p = device_point(dx, dy);
    gfx::moverel(p.x, p.y);
}

// The border colour is passed on unchanged, without the folding that lg_set_colour applies, so it
// must be the number actually on the screen.
void lg_floodfill(int16_t x, int16_t y, int16_t border) {
    const point p = device_point(x, y);
    gfx::floodfill(p.x, p.y, border);
}

unsigned lg_getpixel(int16_t x, int16_t y) {
    const point p = device_point(x, y);
    return gfx::getpixel(p.x, p.y);
}

void lg_putpixel(int16_t x, int16_t y, int16_t colour) {
    const point p = device_point(x, y);
    gfx::putpixel(p.x, p.y, colour);
}

void lg_getimage(int16_t left, int16_t top, int16_t right, int16_t bottom, void *buffer) {
    point p[2] = {{left, top}, {right, bottom}};
    to_device(p);
    gfx::getimage(p[0].x, p[0].y, p[1].x, p[1].y, buffer);
}

// Gives the buffer size for lg_getimage when called with the same four coordinates. A shifted
// rectangle of equal logical size can differ: scaling 1000 to 639, columns 0 to 10 cover 7 pixels
// but 2 to 12 cover 8.
uint16_t lg_imagesize(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    point p[2] = {{left, top}, {right, bottom}};
    to_device(p);
    return static_cast<uint16_t>(gfx::imagesize(p[0].x, p[0].y, p[1].x, p[1].y));
}

// Only the position is converted; the image keeps the pixel size it was captured with.
void lg_putimage(int16_t left, int16_t top, const void *buffer, int16_t operation) {
    const point p = device_point(left, top);
    gfx::putimage(p.x, p.y, buffer, operation);
}

void lg_setviewport(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t clip) {
    point p[2] = {{left, top}, {right, bottom}};
    to_device(p);
    gfx::setviewport(p[0].x, p[0].y, p[1].x, p[1].y, clip);
}

void lg_outtextxy(int16_t x, int16_t y, const char *text) {
    const point p = device_point(x, y);
    gfx::outtextxy(p.x, p.y, text);
}

// Each radius scales by its own axis and the angles pass unchanged, so equal radii need not stay
// equal: from 639 by 479 to 639 by 349, radii of 100 become 100 and 73.
void lg_ellipse(int16_t x, int16_t y, int16_t start_angle, int16_t end_angle, int16_t x_radius,
                int16_t y_radius) {
    point p[2] = {{x, y}, {x_radius, y_radius}};
    to_device(p);
    gfx::ellipse(p[0].x, p[0].y, start_angle, end_angle, p[1].x, p[1].y);
}

// The radii convert as in lg_ellipse, so the same centre and radii give both routines the same
// device values.
void lg_fillellipse(int16_t x, int16_t y, int16_t x_radius, int16_t y_radius) {
    point p[2] = {{x, y}, {x_radius, y_radius}};
    to_device(p);
    gfx::fillellipse(p[0].x, p[0].y, p[1].x, p[1].y);
}
