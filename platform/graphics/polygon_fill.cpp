// fillpoly: an even-odd scanline fill of the polygon's interior in the fill style, then its
// closed outline in the current colour and line style.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {

void fillpoly(int numpoints, const pointtype *polypoints) {
    if (polypoints == nullptr || numpoints < 1) return;
    const core::device_state &s = core::state();
    const core::clip_rect clip = core::drawing_clip();
    const int n = numpoints;
    auto ax = [&](int i) { return double(polypoints[i].x) + s.vp_left; };
    auto ay = [&](int i) { return int64_t{polypoints[i].y} + s.vp_top; };

    int64_t ymin = ay(0), ymax = ay(0);
    for (int i = 1; i < n; ++i) ymin = std::min(ymin, ay(i)), ymax = std::max(ymax, ay(i));
    const int64_t first_row = std::max(ymin, clip.top), last_row = std::min(ymax, clip.bottom);

    // Pixel centres lie on integer coordinates; an edge covers the rows from its upper end up
    // to, not including, its lower end, so that a vertex shared by two edges counts once.
    std::vector<double> crossings;
    crossings.reserve(static_cast<size_t>(n));
    for (int64_t y = first_row; y <= last_row; ++y) {
        crossings.clear();
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const int64_t y0 = ay(i), y1 = ay(j);
            if (y0 == y1 || y < std::min(y0, y1) || y >= std::max(y0, y1)) continue;
            crossings.push_back(ax(i) + double(y - y0) * (ax(j) - ax(i)) / double(y1 - y0));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            core::fill_span(y, static_cast<int64_t>(std::ceil(crossings[k])),
                            static_cast<int64_t>(std::floor(crossings[k + 1])), clip);
    }
    detail::touch();

    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        core::styled_line(polypoints[i].x, polypoints[i].y, polypoints[j].x, polypoints[j].y);
    }
}

}  // namespace gfx
