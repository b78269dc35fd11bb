// Images: a 4-byte header (width and height, 16 bits each, little-endian) followed by one
// byte per pixel, row by row.
#include <algorithm>
#include <cstring>

#include "platform/graphics/core_state.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

constexpr uint64_t header_bytes = 4;
constexpr uint64_t largest_image = 0xFFFF;  // what a 16-bit size can describe

uint64_t bytes_for(int left, int top, int right, int bottom) {
    const uint64_t w = static_cast<uint64_t>(std::llabs(int64_t{right} - left)) + 1;
    const uint64_t h = static_cast<uint64_t>(std::llabs(int64_t{bottom} - top)) + 1;
    return header_bytes + w * h;
}

}  // namespace

unsigned imagesize(int left, int top, int right, int bottom) {
    // KEPT QUIRK: sizes that do not fit 16 bits are reported as 0xFFFF, as the classic
    // library did; callers test for that value.
    return static_cast<unsigned>(std::min(bytes_for(left, top, right, bottom), largest_image));
}

void getimage(int left, int top, int right, int bottom, void *bitmap) {
    core::device_state &s = core::state();
    if (bitmap == nullptr) return;
    // A buffer sized by imagesize holds at most 0xFFFF bytes: a larger image is refused
    // rather than written past the end of it.
    if (bytes_for(left, top, right, bottom) > largest_image) {
        s.error = grError;
        return;
    }
    const int64_t l = std::min(left, right), t = std::min(top, bottom);
    const uint16_t w = static_cast<uint16_t>(std::abs(right - left) + 1);
    const uint16_t h = static_cast<uint16_t>(std::abs(bottom - top) + 1);
    auto *out = static_cast<uint8_t *>(bitmap);
    out[0] = static_cast<uint8_t>(w & 0xFF), out[1] = static_cast<uint8_t>(w >> 8);
    out[2] = static_cast<uint8_t>(h & 0xFF), out[3] = static_cast<uint8_t>(h >> 8);
    out += header_bytes;
    for (int64_t row = 0; row < h; ++row)
        for (int64_t col = 0; col < w; ++col) {
            const int64_t x = l + col + s.vp_left, y = t + row + s.vp_top;
            const bool inside = x >= 0 && y >= 0 && x < s.info.width && y < s.info.height;
            *out++ = inside ? s.pixels[static_cast<size_t>(y * s.info.width + x)] : 0;
        }
}

void putimage(int left, int top, const void *bitmap, int op) {
    if (bitmap == nullptr || op < COPY_PUT || op > NOT_PUT) return;
    core::device_state &s = core::state();
    const auto *in = static_cast<const uint8_t *>(bitmap);
    const int64_t w = in[0] | (in[1] << 8), h = in[2] | (in[3] << 8);
    in += header_bytes;
    const core::clip_rect clip = core::drawing_clip();
    const int mask = getmaxcolor();
    for (int64_t row = 0; row < h; ++row) {
        const int64_t y = int64_t{top} + s.vp_top + row;
        for (int64_t col = 0; col < w; ++col, ++in) {
            const int64_t x = int64_t{left} + s.vp_left + col;
            if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) continue;
            uint8_t &p = s.pixels[static_cast<size_t>(y * s.info.width + x)];
            switch (op) {
            case COPY_PUT: p = *in; break;
            case XOR_PUT: p ^= *in; break;
            case OR_PUT: p |= *in; break;
            case AND_PUT: p &= *in; break;
            case NOT_PUT: p = static_cast<uint8_t>(~*in); break;
            }
            p = static_cast<uint8_t>(p & mask);
        }
    }
    detail::touch();
}

}  // namespace gfx
