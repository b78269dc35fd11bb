// The changed boxes band by band that the window sends to the display: every changed pixel in
// one of them, each band's box as small as its own changes, neighbouring bands of the same
// width joined into one box.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/dos/display.h"

// Found by argument lookup, as the comparisons and messages of the expectations need.
namespace dos::display {
bool operator==(const box &a, const box &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream &operator<<(std::ostream &out, const box &b) {
    return out << "{" << b.left << ", " << b.top << ", " << b.right << ", " << b.bottom << "}";
}
}  // namespace dos::display

namespace {

using dos::display::box;

struct changed_pixel {
    int x, y;
};

struct bands_case {
    const char *what;
    int width, height;
    std::vector<changed_pixel> changed;
    std::vector<box> bands;
};

TEST(ChangedBands, EachBandHasItsOwnBoxAndNeighboursOfOneWidthAreJoined) {
    const int band = dos::display::changed_band_rows;
    const bands_case cases[] = {
        {"nothing changed", 640, 480, {}, {}},
        {"a pixel near the top and a run far below it", 640, 480,
         {{5, 2}, {100, 40}, {110, 40}},
         {{5, 2, 6, 3}, {100, 40, 111, 41}}},
        {"one column across a band's edge", 640, 480,
         {{7, band - 1}, {7, band}},
         {{7, band - 1, 8, band + 1}}},
        {"two bands of different widths stay apart", 640, 480,
         {{7, band - 1}, {7, band}, {9, band}},
         {{7, band - 1, 8, band}, {7, band, 10, band + 1}}},
        {"the last row of a mode whose height is not a whole number of bands", 640, 350,
         {{639, 349}},
         {{639, 349, 640, 350}}},
    };
    for (const bands_case &c : cases) {
        std::vector<uint8_t> before(static_cast<std::size_t>(c.width) * c.height, 1);
        std::vector<uint8_t> now = before;
        for (const changed_pixel &p : c.changed) now[p.y * c.width + p.x] = 4;
        std::vector<box> bands{{1, 2, 3, 4}};  // what an earlier frame left there goes
        dos::display::changed_bands(now.data(), before.data(), c.width, c.height, bands);
        EXPECT_EQ(bands, c.bands) << c.what;
    }
}

TEST(ChangedBands, AWholeNewScreenIsOneBox) {
    const int width = 640, height = 480;
    std::vector<uint8_t> before(width * height, 1), now(width * height, 2);
    std::vector<box> bands;
    dos::display::changed_bands(now.data(), before.data(), width, height, bands);
    EXPECT_EQ(bands, (std::vector<box>{{0, 0, width, height}}));
}

}  // namespace
