// floodfill: the 4-connected region around the seed whose pixels are not the border colour,
// inside the clip, painted in the fill style.
//
// The region is found first, on the picture as it stands, with a record of the visited
// pixels; only then is it painted. So a fill whose pattern or colour paints the border colour,
// or the colour already in the region, still fills the whole region and ends.
#include <new>
#include <vector>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

struct span {
    int64_t y, x0, x1;
};

} // namespace

void floodfill(int x, int y, int border) {
    core::device_state &s = core::state();
    const core::clip_rect clip = core::drawing_clip();
    const int64_t sx = int64_t{x} + s.vp_left, sy = int64_t{y} + s.vp_top;
    if (sx < clip.left || sx > clip.right || sy < clip.top || sy > clip.bottom) return;
    const uint8_t wall = static_cast<uint8_t>(detail::reduce_colour(border));
    const int64_t width = s.info.width;
    const uint8_t *pixels = s.pixels.data();
    if (pixels[sy * width + sx] == wall) return;

    const int64_t cw = clip.right - clip.left + 1, ch = clip.bottom - clip.top + 1;
    std::vector<span> region;
    try {
        std::vector<uint8_t> visited(static_cast<size_t>(cw * ch), 0);
        std::vector<span> pending;   // seeds: (y, x, unused)
        auto open_at = [&](int64_t px, int64_t py) {
            return visited[(py - clip.top) * cw + (px - clip.left)] == 0 && pixels[py * width + px] != wall;
        };
        // Push one seed for each run of open pixels of row py between x0 and x1.
        auto seed_row = [&](int64_t py, int64_t x0, int64_t x1) {
            if (py < clip.top || py > clip.bottom) return;
            bool in_run = false;
            for (int64_t px = x0; px <= x1; ++px) {
                const bool open = open_at(px, py);
                if (open && !in_run) pending.push_back({py, px, px});
                in_run = open;
            }
        };

        pending.push_back({sy, sx, sx});
        while (!pending.empty()) {
            const span seed = pending.back();
            pending.pop_back();
            if (!open_at(seed.x0, seed.y)) continue;
            int64_t x0 = seed.x0, x1 = seed.x0;
            while (x0 > clip.left && open_at(x0 - 1, seed.y)) --x0;
            while (x1 < clip.right && open_at(x1 + 1, seed.y)) ++x1;
            uint8_t *mark = &visited[(seed.y - clip.top) * cw];
            for (int64_t px = x0; px <= x1; ++px) mark[px - clip.left] = 1;
            region.push_back({seed.y, x0, x1});
            seed_row(seed.y - 1, x0, x1);
            seed_row(seed.y + 1, x0, x1);
        }
    } catch (const std::bad_alloc &) {
        s.error = grNoFloodMem;
        return;
    }

    for (const span &r : region) core::fill_span(r.y, r.x0, r.x1, clip);
    detail::touch();
}

} // namespace gfx
