/*
 * Decodes a PNG through libpng's simplified API into 8-bit RGB bytes and packs each three of them
 * into one colour value.
 */
#include "tests/support/png_reading.h"

#include <png.h>

namespace test_support {

rgb_picture read_png(const std::string &path) {
    rgb_picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
    // Must be read before the next line replaces the file's own format with the one wanted for the
    // output.
    const bool stored_as_rgb = image.format == PNG_FORMAT_RGB;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.stored_as_rgb = stored_as_rgb;
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
        picture.pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 |
                                 bytes[i + 2]);
    return picture;
}

}  // namespace test_support
