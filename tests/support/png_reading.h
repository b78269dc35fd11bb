// PNG files that the program or the library wrote (@snap, save_png), read back as colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// 0xRRGGBB pixels row by row; empty when the file cannot be read. stored_as_rgb tells whether
// the file itself holds 8-bit RGB without alpha.
struct rgb_picture {
    int width = 0, height = 0;
    bool stored_as_rgb = false;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
rgb_picture read_png(const std::string &path);

}  // namespace test_support
