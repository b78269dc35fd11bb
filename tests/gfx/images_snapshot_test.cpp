// getimage/putimage with their operations and sizes, and PNG snapshots read back with libpng.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/gfx/gfx_fixture.h"

namespace {

using ImageTest = GfxTest;

TEST_F(ImageTest, ImagesroundTripWithEveryOperation) {
    gfx::putpixel(10, 10, 0b0110);
    gfx::putpixel(11, 10, 0b0011);
    const unsigned size = gfx::imagesize(10, 10, 11, 10);
    EXPECT_EQ(size, 4u + 2u);
    std::vector<unsigned char> image(size);
    gfx::getimage(10, 10, 11, 10, image.data());

    struct op_case {
        int op, under, first, second;
    };
    const op_case cases[] = {
        {gfx::COPY_PUT, 0b1010, 0b0110, 0b0011}, {gfx::XOR_PUT, 0b1010, 0b1100, 0b1001},
        {gfx::OR_PUT, 0b1010, 0b1110, 0b1011},   {gfx::AND_PUT, 0b1010, 0b0010, 0b0010},
        {gfx::NOT_PUT, 0b1010, 0b1001, 0b1100},
    };
    for (const op_case &c : cases) {
        gfx::putpixel(100, 50, c.under);
        gfx::putpixel(101, 50, c.under);
        gfx::putimage(100, 50, image.data(), c.op);
        EXPECT_EQ(pixel_at(100, 50), c.first) << c.op;
        EXPECT_EQ(pixel_at(101, 50), c.second) << c.op;
    }
    gfx::putimage(639, 479, image.data(), gfx::COPY_PUT);  // clipped at the device's corner
    EXPECT_EQ(pixel_at(639, 479), 0b0110);
}

TEST_F(ImageTest, SizesBeyondSixteenBitsAreCappedAndNeverOverrun) {
    EXPECT_EQ(gfx::imagesize(0, 0, 639, 479), 0xFFFFu);
    EXPECT_EQ(gfx::imagesize(0, 0, 254, 255), 4u + 255u * 256u);
    std::vector<unsigned char> buffer(0xFFFF + 16, 0xEE);
    gfx::getimage(0, 0, 639, 479, buffer.data());
    EXPECT_EQ(gfx::graphresult(), gfx::grError);
    EXPECT_EQ(buffer[0], 0xEE) << "a too-large image is not written";
}

// The pixels of an RGB PNG, row by row; empty when libpng cannot read it.
std::vector<unsigned char> decode_png(std::FILE *f, int &w, int &h) {
    std::vector<unsigned char> rgb;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return {};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    w = int(png_get_image_width(png, info));
    h = int(png_get_image_height(png, info));
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y) png_read_row(png, &rgb[size_t(y) * size_t(w) * 3], nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return rgb;
}

std::vector<unsigned char> read_png(const std::string &path, int &w, int &h) {
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return {};
    std::vector<unsigned char> rgb = decode_png(f, w, h);
    std::fclose(f);
    return rgb;
}

uint32_t rgb_at(const std::vector<unsigned char> &rgb, int w, int x, int y) {
    const unsigned char *p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

TEST_F(ImageTest, PngSnapshotShowsThePaletteColoursAtAnySize) {
    const std::string path = std::string(::testing::TempDir()) + "gfx_snapshot.png";
    gfx::setpalette(gfx::BLUE, 58);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::BLUE);
    gfx::bar(0, 0, 319, 239);
    gfx::putpixel(639, 479, gfx::BROWN);
    ASSERT_TRUE(gfx::save_png(path.c_str()));
    int w = 0, h = 0;
    std::vector<unsigned char> rgb = read_png(path, w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    EXPECT_EQ(rgb_at(rgb, w, 0, 0), 0x55FF55u);
    EXPECT_EQ(rgb_at(rgb, w, 320, 0), 0u);
    EXPECT_EQ(rgb_at(rgb, w, 639, 479), 0xAA5500u);

    ASSERT_TRUE(gfx::save_png(path.c_str(), 1280, 960));
    rgb = read_png(path, w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 960);
    EXPECT_EQ(rgb_at(rgb, w, 639, 479), 0x55FF55u);
    EXPECT_EQ(rgb_at(rgb, w, 640, 479), 0u);
    EXPECT_EQ(rgb_at(rgb, w, 1279, 959), 0xAA5500u);
    std::remove(path.c_str());

    EXPECT_FALSE(gfx::save_png("/nonexistent-folder/x.png"));
}

}  // namespace
