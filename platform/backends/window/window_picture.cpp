#include "platform/backends/window/window_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

using dos::display::box;

// Room left on the desktop for the window's frame and title bar.
constexpr int frame_room_x = 40;
constexpr int frame_room_y = 60;
constexpr uint32_t whole_weight = 256;

// Each picture pixel sampled at its centre from the enlarged mode (factor pixels a mode pixel)
// between its two nearest pixels, as a linear filter samples a texture.
axis_scale scale_axis(int mode_pixels, int factor, int picture_pixels) {
    axis_scale a;
    a.first.resize(picture_pixels);
    a.second.resize(picture_pixels);
    a.weight.resize(picture_pixels);
    const int enlarged = mode_pixels * factor;
    if (enlarged == picture_pixels) a.whole_factor = factor;
    for (int i = 0; i < picture_pixels; ++i) {
        if (enlarged == picture_pixels) {
            a.first[i] = a.second[i] = i / factor;
            a.weight[i] = 0;
            continue;
        }
        const double at = (i + 0.5) * enlarged / picture_pixels - 0.5;
        const double below = std::floor(at);
        const int low = std::clamp(static_cast<int>(below), 0, enlarged - 1);
        const int high = std::clamp(static_cast<int>(below) + 1, 0, enlarged - 1);
        a.first[i] = low / factor;
        a.second[i] = high / factor;
        const auto weight = static_cast<uint32_t>(std::lround((at - below) * whole_weight));
        a.weight[i] = a.first[i] == a.second[i] ? 0 : std::min(weight, whole_weight);
    }
    return a;
}

// The run of picture pixels made from any mode pixel of [from, to).
void touched(const axis_scale &a, int from, int to, int &begin, int &end) {
    const int n = static_cast<int>(a.first.size());
    begin = static_cast<int>(std::lower_bound(a.second.begin(), a.second.end(), from) -
                             a.second.begin());
    end = static_cast<int>(std::lower_bound(a.first.begin(), a.first.end(), to) - a.first.begin());
    begin = std::min(begin, n);
    end = std::max(end, begin);
}

// a, weight/256 of the way to b; most neighbours have one colour, which needs no arithmetic.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    if (a == b) return a;
    const uint32_t keep = whole_weight - weight;
    const uint32_t red_blue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8;
    const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8;
    return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

// A mode row enlarged across by a whole factor alone, for the picture's mode pixels
// [first, last): each a run of factor pixels of its colour, with no lookup per picture pixel.
// Twice the mode, as a window of 1280 x 960 shows 640 x 480, writes each pair at once: a whole
// screen is then drawn several times faster than pixel by pixel.
void enlarge_row(const uint8_t *source, int first, int last, int factor, const uint32_t *colours,
                 uint32_t *out) {
    if (factor == 2) {
        for (int m = first; m < last; ++m, out += 2) {
            const uint64_t c = colours[source[m]];
            const uint64_t pair = c | c << 32;
            std::memcpy(out, &pair, sizeof pair);
        }
        return;
    }
    for (int m = first; m < last; ++m) {
        const uint32_t c = colours[source[m]];
        for (int j = 0; j < factor; ++j) *out++ = c;
    }
}

// A mode row filtered across into picture pixels [begin, end), kept while rows that use it
// are drawn.
struct filtered_row {
    int row = -1;
    std::vector<uint32_t> pixels;
};

}  // namespace

window_size picture_of_mode(int mode_width) { return {mode_width, mode_width * 3 / 4}; }

window_size window_for_desktop(int mode_width, int usable_width, int usable_height) {
    const window_size picture = picture_of_mode(mode_width);
    int factor = std::min((usable_width - frame_room_x) / picture.width,
                          (usable_height - frame_room_y) / picture.height);
    factor = std::max(factor, 1);
    return {picture.width * factor, picture.height * factor};
}

window_size whole_factors(int mode_width, int mode_height, int picture_width, int picture_height) {
    return {std::max(1, picture_width / mode_width), std::max(1, picture_height / mode_height)};
}

picture_layout layout_picture(int mode_width, int mode_height, int window_width,
                              int window_height) {
    const int width = std::max(1, std::min(window_width, window_height * 4 / 3));
    const int height = std::max(1, width * 3 / 4);
    const int left = (window_width - width) / 2, top = (window_height - height) / 2;
    const window_size factor = whole_factors(mode_width, mode_height, width, height);
    return {{left, top, left + width, top + height},
            scale_axis(mode_width, factor.width, width),
            scale_axis(mode_height, factor.height, height)};
}

void fill_box(const rgb_pixels &window, const box &b, uint32_t rgb) {
    const int left = std::max(b.left, 0), right = std::min(b.right, window.width);
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, window.height); ++y)
        std::fill(window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + left,
                  window.pixels + static_cast<std::ptrdiff_t>(y) * window.pitch + right, rgb);
}

box draw_scaled(const picture_layout &layout, const dos::display::picture &shown,
                const box &changed, const rgb_pixels &window) {
    int x0, x1, y0, y1;
    touched(layout.across, changed.left, changed.right, x0, x1);
    touched(layout.down, changed.top, changed.bottom, y0, y1);
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = shown.colours[i & 0x0F] & 0xFFFFFF;

    // A mode row filtered across into picture pixels [x0, x1).
    auto filter_row = [&](int mode_row, uint32_t *out) {
        const uint8_t *source = shown.pixels + static_cast<std::ptrdiff_t>(mode_row) * shown.width;
        if (const int f = layout.across.whole_factor; f && x0 % f == 0 && x1 % f == 0) {
            enlarge_row(source, x0 / f, x1 / f, f, colours, out);
            return;
        }
        for (int x = x0; x < x1; ++x) {
            out[x - x0] = blend(colours[source[layout.across.first[x]]],
                                colours[source[layout.across.second[x]]], layout.across.weight[x]);
        }
    };
    // Rows filtered across, kept while the rows that are filtered down from them are drawn.
    static filtered_row rows[2];
    for (filtered_row &r : rows) {
        r.row = -1;
        r.pixels.resize(x1 - x0);
    }
    // The filtered row of a mode row, made in the slot that the other row in use does not hold.
    auto row_of = [&](int mode_row, int keep) -> const uint32_t * {
        for (filtered_row &r : rows)
            if (r.row == mode_row) return r.pixels.data();
        filtered_row &r = rows[0].row == keep ? rows[1] : rows[0];
        filter_row(mode_row, r.pixels.data());
        r.row = mode_row;
        return r.pixels.data();
    };

    const std::size_t row_bytes = static_cast<std::size_t>(x1 - x0) * sizeof(uint32_t);
    const uint32_t *previous = nullptr;  // the window row drawn last from one mode row alone
    int previous_mode_row = -1;
    for (int y = y0; y < y1; ++y) {
        uint32_t *out = window.pixels +
                        static_cast<std::ptrdiff_t>(layout.in_window.top + y) * window.pitch +
                        layout.in_window.left + x0;
        const int upper = layout.down.first[y], lower = layout.down.second[y];
        const uint32_t w = layout.down.weight[y];
        if (w == 0) {
            // A row of the whole factor: drawn once from its mode row, then copied.
            if (previous && previous_mode_row == upper)
                std::memcpy(out, previous, row_bytes);
            else
                filter_row(upper, out);
            previous = out;
            previous_mode_row = upper;
            continue;
        }
        const uint32_t *a = row_of(upper, lower);
        const uint32_t *b = row_of(lower, upper);
        for (int x = 0; x < x1 - x0; ++x) out[x] = blend(a[x], b[x], w);
        previous = nullptr;
    }
    return {layout.in_window.left + x0, layout.in_window.top + y0, layout.in_window.left + x1,
            layout.in_window.top + y1};
}

}  // namespace platform
