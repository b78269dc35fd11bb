// PNG snapshots of the screen in the colours the display shows, at device resolution or
// scaled (nearest pixel) to a requested size.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/graphics/core_state.h"
#include "platform/graphics/framebuffer.h"

namespace gfx {
namespace {

constexpr int largest_side = 1 << 15;

struct file_closer {
    std::FILE *f;
    ~file_closer() {
        if (f != nullptr) std::fclose(f);
    }
};

// The PNG of an indexed picture src_w x src_h, scaled to w x h; false when libpng fails.
bool write_rows(std::FILE *f, const uint8_t *pixels, int src_w, int src_h, int w, int h,
                const uint8_t (*colours)[3]) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const uint8_t *src =
            &pixels[static_cast<size_t>(int64_t{y} * src_h / h) * static_cast<size_t>(src_w)];
        for (int x = 0; x < w; ++x) {
            const uint8_t *c = colours[src[int64_t{x} * src_w / w] & 15];
            row[size_t(x) * 3] = c[0], row[size_t(x) * 3 + 1] = c[1], row[size_t(x) * 3 + 2] = c[2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool save(const char *path, const uint8_t *pixels, int src_w, int src_h, int out_width,
          int out_height, const uint32_t *rgb) {
    if (path == nullptr || pixels == nullptr || src_w <= 0 || src_h <= 0) return false;
    const int w = out_width > 0 ? out_width : src_w;
    const int h = out_height > 0 ? out_height : src_h;
    if (out_width < 0 || out_height < 0 || w > largest_side || h > largest_side) return false;

    uint8_t colours[16][3];
    for (int i = 0; i < 16; ++i) {
        colours[i][0] = uint8_t(rgb[i] >> 16), colours[i][1] = uint8_t(rgb[i] >> 8),
        colours[i][2] = uint8_t(rgb[i]);
    }

    file_closer file{std::fopen(path, "wb")};
    if (file.f == nullptr) return false;
    if (!write_rows(file.f, pixels, src_w, src_h, w, h, colours)) return false;
    return std::fclose(std::exchange(file.f, nullptr)) == 0;
}

}  // namespace

bool save_png(const char *path, int out_width, int out_height) {
    const core::device_state &s = core::state();
    uint32_t rgb[16];
    for (int i = 0; i < 16; ++i) rgb[i] = display_rgb(i);
    return save(path, s.pixels.data(), s.info.width, s.info.height, out_width, out_height, rgb);
}

bool save_indexed_png(const char *path, const uint8_t *pixels, int width, int height,
                      const uint32_t *rgb, int out_width, int out_height) {
    return save(path, pixels, width, height, out_width, out_height, rgb);
}

}  // namespace gfx
