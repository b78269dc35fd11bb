// floodfill: the 4-connected region around the seed whose pixels are not the border colour,
// inside the clip, painted in the fill style.
//
// The region is walked as runs: maximal horizontal stretches of pixels between border
// pixels (or the clip's edges). Each run is found once, marked as visited by its first pixel,
// and its neighbours above and below are looked for among the pixels it touches. The walk
// reads only which pixels are the border colour, and no painting changes that unless the
// fill can paint the border colour; in that case (a pattern, or a fill in the border colour
// itself) the runs are collected and painted only when the walk is over. So the fill covers
// the whole region and ends, whatever it paints.
#include <cstring>
#include <new>
#include <vector>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

struct run {
    int64_t y, x0, x1;
};

class region_walk {
public:
    region_walk(const core::clip_rect &clip, uint8_t wall, bool paint_at_once)
        : clip_(clip), wall_(wall), paint_at_once_(paint_at_once), width_(core::state().info.width),
          clip_width_(clip.right - clip.left + 1),
          visited_(static_cast<size_t>((clip_width_ * (clip.bottom - clip.top + 1) + 63) / 64), 0) {
    }

    void fill_from(int64_t x, int64_t y) {
        take(y, left_end(y, x), right_end(y, x));
        while (!pending_.empty()) {
            const run r = pending_.back();
            pending_.pop_back();
            if (r.y > clip_.top) look_along(r.y - 1, r.x0, r.x1);
            if (r.y < clip_.bottom) look_along(r.y + 1, r.x0, r.x1);
        }
        for (const run &r : collected_) core::fill_span(r.y, r.x0, r.x1, clip_);
    }

private:
    const uint8_t *row(int64_t y) const { return core::state().pixels.data() + y * width_; }

    // The first and last pixel of the run that holds the open pixel x of row y.
    int64_t left_end(int64_t y, int64_t x) const {
        const uint8_t *r = row(y);
        const void *wall = memrchr(r + clip_.left, wall_, static_cast<size_t>(x - clip_.left));
        return wall == nullptr ? clip_.left : static_cast<const uint8_t *>(wall) - r + 1;
    }
    int64_t right_end(int64_t y, int64_t x) const {
        const uint8_t *r = row(y);
        const void *wall = std::memchr(r + x, wall_, static_cast<size_t>(clip_.right - x + 1));
        return wall == nullptr ? clip_.right : static_cast<const uint8_t *>(wall) - r - 1;
    }

    // Take every run of row y that touches pixels x0..x1.
    void look_along(int64_t y, int64_t x0, int64_t x1) {
        const uint8_t *r = row(y);
        for (int64_t x = x0; x <= x1; ++x) {
            if (r[x] == wall_) continue;
            // Past the first pixel, an open pixel follows a border pixel: it starts its run.
            const int64_t start = x == x0 ? left_end(y, x) : x;
            const int64_t end = right_end(y, x);
            take(y, start, end);
            x = end + 1;  // a border pixel or the clip's edge
        }
    }

    void take(int64_t y, int64_t x0, int64_t x1) {
        const size_t bit = static_cast<size_t>((y - clip_.top) * clip_width_ + (x0 - clip_.left));
        uint64_t &word = visited_[bit / 64];
        const uint64_t mask = uint64_t{1} << (bit % 64);
        if (word & mask) return;
        word |= mask;
        if (paint_at_once_)
            core::fill_span(y, x0, x1, clip_);
        else
            collected_.push_back({y, x0, x1});
        pending_.push_back({y, x0, x1});
    }

    core::clip_rect clip_;
    uint8_t wall_;
    bool paint_at_once_;
    int64_t width_, clip_width_;
    std::vector<uint64_t> visited_;  // one bit per pixel: set on the first pixel of each run taken
    std::vector<run> pending_;       // runs whose neighbours are still to be looked at
    std::vector<run> collected_;     // runs to paint when the walk is over
};

}  // namespace

void floodfill(int x, int y, int border) {
    core::device_state &s = core::state();
    const core::clip_rect clip = core::drawing_clip();
    const int64_t sx = int64_t{x} + s.vp_left, sy = int64_t{y} + s.vp_top;
    if (sx < clip.left || sx > clip.right || sy < clip.top || sy > clip.bottom) return;
    const uint8_t wall = static_cast<uint8_t>(detail::reduce_colour(border));
    if (s.pixels[static_cast<size_t>(sy * s.info.width + sx)] == wall) return;

    const bool paint_at_once = core::fill_is_solid_colour() && s.fill_colour != wall;
    try {
        region_walk walk(clip, wall, paint_at_once);
        walk.fill_from(sx, sy);
    } catch (const std::bad_alloc &) {
        s.error = grNoFloodMem;
    }
    detail::touch();
}

}  // namespace gfx
