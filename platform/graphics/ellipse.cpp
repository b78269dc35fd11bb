// Ellipses and elliptical arcs: angles in degrees counter-clockwise from 3 o'clock, outlines
// in the current colour and thickness, fillellipse in the fill style.
//
// The outline is the union of two pixel sets: for every row the pixel nearest the curve on
// each side, and for every column the pixel nearest the curve above and below. Together they
// make a closed 8-connected curve, and only rows and columns inside the clip are visited, so
// the work stays bounded whatever the radii.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

constexpr double pi = 3.14159265358979323846;

// Half the chord of an ellipse with semi-axes along and across at distance d along `across`.
int64_t half_chord(int64_t along, int64_t across, int64_t d) {
    if (across == 0) return along;
    const double t = double(d) / double(across);
    return std::llround(double(along) * std::sqrt(std::max(0.0, 1.0 - t * t)));
}

// Cosine and sine of a whole number of degrees, exact at the quarter turns.
void unit_vector(int degrees, double &c, double &s) {
    const int d = ((degrees % 360) + 360) % 360;
    switch (d) {
    case 0: c = 1, s = 0; return;
    case 90: c = 0, s = 1; return;
    case 180: c = -1, s = 0; return;
    case 270: c = 0, s = -1; return;
    default: c = std::cos(d * pi / 180.0), s = std::sin(d * pi / 180.0);
    }
}

// The point of the ellipse at a parametric angle, as an offset from the centre (y down).
void point_at(int degrees, int64_t a, int64_t b, int64_t &dx, int64_t &dy) {
    double c, s;
    unit_vector(degrees, c, s);
    dx = std::llround(double(a) * c);
    dy = -std::llround(double(b) * s);
}

struct arc_range {
    bool full;
    double start, span;  // degrees, start in [0, 360)
};

arc_range make_range(int stangle, int endangle) {
    const int64_t span = int64_t{endangle} - stangle;
    if (span >= 360) return {true, 0, 360};
    const int start = ((stangle % 360) + 360) % 360;
    return {false, double(start), double(((span % 360) + 360) % 360)};
}

// Visit the outline pixels of the ellipse (offsets from the centre) that may lie in clip.
template <class Visit>
void outline(int64_t cx, int64_t cy, int64_t a, int64_t b, const core::clip_rect &clip,
             Visit visit) {
    const int64_t top = std::max(-b, clip.top - cy), bottom = std::min(b, clip.bottom - cy);
    for (int64_t dy = top; dy <= bottom; ++dy) {
        const int64_t w = half_chord(a, b, dy);
        visit(w, dy);
        visit(-w, dy);
    }
    const int64_t left = std::max(-a, clip.left - cx), right = std::min(a, clip.right - cx);
    for (int64_t dx = left; dx <= right; ++dx) {
        const int64_t h = half_chord(b, a, dx);
        visit(dx, h);
        visit(dx, -h);
    }
}

void draw_outline(int64_t cx, int64_t cy, int64_t a, int64_t b, const arc_range &range) {
    const core::clip_rect clip = core::drawing_clip();
    const int colour = core::state().colour;
    // Angles of pixels are parametric, as the end points are, so that both agree on an ellipse.
    const double sa = double(std::max<int64_t>(a, 1)), sb = double(std::max<int64_t>(b, 1));
    outline(cx, cy, a, b, clip, [&](int64_t dx, int64_t dy) {
        if (!range.full) {
            double angle = std::atan2(double(-dy) * sa, double(dx) * sb) * 180.0 / pi;
            double from_start = std::fmod(angle - range.start + 720.0, 360.0);
            if (from_start > range.span + 1e-9 && from_start < 360.0 - 1e-9) return;
        }
        core::put_clipped(cx + dx, cy + dy, colour, clip, false);
    });
}

// The outline in the current thickness: a thick one is three concentric outlines.
void draw_thick_outline(int64_t cx, int64_t cy, int64_t a, int64_t b, const arc_range &range) {
    const int64_t reach = core::state().line_thickness == THICK_WIDTH ? 1 : 0;
    for (int64_t d = -reach; d <= reach; ++d)
        draw_outline(cx, cy, std::max<int64_t>(a + d, 0), std::max<int64_t>(b + d, 0), range);
}

}  // namespace

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    core::device_state &s = core::state();
    const int64_t cx = int64_t{x} + s.vp_left, cy = int64_t{y} + s.vp_top;
    const int64_t a = std::llabs(int64_t{xradius}), b = std::llabs(int64_t{yradius});
    const arc_range range = make_range(stangle, endangle);
    int64_t sdx, sdy, edx, edy;
    point_at(stangle, a, b, sdx, sdy);
    point_at(endangle, a, b, edx, edy);

    draw_thick_outline(cx, cy, a, b, range);
    // The reported end points are always drawn, so that lines drawn from them join the arc.
    const core::clip_rect clip = core::drawing_clip();
    core::put_clipped(cx + sdx, cy + sdy, s.colour, clip, false);
    core::put_clipped(cx + edx, cy + edy, s.colour, clip, false);
    detail::touch();

    s.arc_x = x;
    s.arc_y = y;
    s.arc_xstart = core::clamp_to_int(x + sdx);
    s.arc_ystart = core::clamp_to_int(y + sdy);
    s.arc_xend = core::clamp_to_int(x + edx);
    s.arc_yend = core::clamp_to_int(y + edy);
}

void fillellipse(int x, int y, int xradius, int yradius) {
    const core::device_state &s = core::state();
    const int64_t cx = int64_t{x} + s.vp_left, cy = int64_t{y} + s.vp_top;
    const int64_t a = std::llabs(int64_t{xradius}), b = std::llabs(int64_t{yradius});
    const core::clip_rect clip = core::drawing_clip();
    const int64_t top = std::max(-b, clip.top - cy), bottom = std::min(b, clip.bottom - cy);
    for (int64_t dy = top; dy <= bottom; ++dy) {
        const int64_t w = half_chord(a, b, dy);
        core::fill_span(cy + dy, cx - w, cx + w, clip);
    }
    detail::touch();
    draw_thick_outline(cx, cy, a, b, {true, 0, 360});
}

void getarccoords(arccoordstype *arccoords) {
    if (arccoords == nullptr) return;
    const core::device_state &s = core::state();
    *arccoords = {s.arc_x, s.arc_y, s.arc_xstart, s.arc_ystart, s.arc_xend, s.arc_yend};
}

}  // namespace gfx
