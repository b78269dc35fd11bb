// PNG snapshots of the screen in the colours the display shows, at device resolution or
// scaled (nearest pixel) to a requested size. The file is written with zlib alone, a row at a
// time: a PNG of RGB rows needs no more, and a text program that takes snapshots (headless)
// then loads no picture library and the maths library it brings.
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/core_state.h"
#include "platform/graphics/framebuffer.h"

namespace gfx {
namespace {

constexpr int largest_side = 1 << 15;
constexpr std::size_t idat_size = 1 << 16;  // compressed bytes a data chunk holds at most
constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char rgb_8_bits[5] = {8, 2, 0, 0, 0};  // depth, colour type RGB, default rest

struct file_closer {
    std::FILE *f;
    ~file_closer() {
        if (f != nullptr) std::fclose(f);
    }
};

void put_32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift & 0xFF);
}

// A chunk: the data's length, the type, the data and the CRC of the type and the data.
bool write_chunk(std::FILE *f, const char (&type)[5], const std::string &data) {
    std::string chunk;
    put_32(chunk, static_cast<uint32_t>(data.size()));
    chunk.append(type, 4);
    chunk += data;
    const auto *typed = reinterpret_cast<const Bytef *>(chunk.data() + 4);
    put_32(chunk, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), typed, uInt(4 + data.size()))));
    return std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
}

// Gives deflate the row in z (or, to finish, nothing more) and writes each full buffer of what
// it makes, and the last, as a data chunk.
bool deflate_into_chunks(std::FILE *f, z_stream &z, std::string &packed, int flush) {
    for (;;) {
        const int result = deflate(&z, flush);
        if (result == Z_STREAM_ERROR) return false;
        const bool full = z.avail_out == 0;
        if (full || result == Z_STREAM_END) {
            if (!write_chunk(f, "IDAT", packed.substr(0, packed.size() - z.avail_out)))
                return false;
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = uInt(packed.size());
        }
        if (result == Z_STREAM_END) return true;
        if (flush == Z_NO_FLUSH && z.avail_in == 0 && !full) return true;
    }
}

// The PNG of an indexed picture src_w x src_h, scaled to w x h; false when it cannot be written.
bool write_rows(std::FILE *f, const uint8_t *pixels, int src_w, int src_h, int w, int h,
                const uint8_t (*colours)[3]) {
    std::string header;
    put_32(header, uint32_t(w));
    put_32(header, uint32_t(h));
    header.append(reinterpret_cast<const char *>(rgb_8_bits), sizeof rgb_8_bits);
    if (std::fwrite(signature, 1, sizeof signature, f) != sizeof signature ||
        !write_chunk(f, "IHDR", header))
        return false;
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return false;
    std::string packed(idat_size, '\0');
    z.next_out = reinterpret_cast<Bytef *>(packed.data());
    z.avail_out = uInt(packed.size());
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3 + 1);  // the filter byte 0, then RGB
    bool ok = true;
    for (int y = 0; y < h && ok; ++y) {
        const uint8_t *src =
            &pixels[static_cast<size_t>(int64_t{y} * src_h / h) * static_cast<size_t>(src_w)];
        for (int x = 0; x < w; ++x) {
            const uint8_t *c = colours[src[int64_t{x} * src_w / w] & 15];
            std::copy(c, c + 3, &row[size_t(x) * 3 + 1]);
        }
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        ok = deflate_into_chunks(f, z, packed, Z_NO_FLUSH);
    }
    ok = ok && deflate_into_chunks(f, z, packed, Z_FINISH);
    deflateEnd(&z);
    return ok && write_chunk(f, "IEND", {});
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
