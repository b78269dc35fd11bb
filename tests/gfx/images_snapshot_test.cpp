// getimage/putimage with their operations and sizes, and PNG snapshots read back with libpng.

#include <cstdio>
#include <string>
#include <vector>

#include "tests/gfx/gfx_fixture.h"
#include "tests/support/png_reading.h"

namespace {

using ImageTest = GfxTest;

TEST_F(ImageTest, ImagesroundTripWithEveryOperation) {
    gfx::putpixel(10, 10, 0b0110);
    gfx::putpixel(11, 10, 0b0011);
    const unsigned size = gfx::imagesize(10, 10, 11, 10);
    // An image takes four bytes and then one for each pixel, here two.
    EXPECT_EQ(size, 4u + 2u);
    std::vector<unsigned char> image(size);
    gfx::getimage(10, 10, 11, 10, image.data());

    struct op_case {
        int op, under, first, second;
    };
    // Worked for the first pixel, 0110 over 1010: XOR gives 1100, OR 1110 and AND 0010. NOT_PUT
    // inverts the image to 1001 and ignores what is underneath.
    const op_case cases[] = {
        {gfx::COPY_PUT, 0b1010, 0b0110, 0b0011}, {gfx::XOR_PUT, 0b1010, 0b1100, 0b1001},
        {gfx::OR_PUT, 0b1010, 0b1110, 0b1011},   {gfx::AND_PUT, 0b1010, 0b0010, 0b0010},
        {gfx::NOT_PUT, 0b1010, 0b1001, 0b1100},
    };
    for (const op_case &c : cases) {
        // Each operation changes the screen, so both pixels are set back before the next one.
        gfx::putpixel(100, 50, c.under);
        gfx::putpixel(101, 50, c.under);
        gfx::putimage(100, 50, image.data(), c.op);
        EXPECT_EQ(pixel_at(100, 50), c.first) << c.op;
        EXPECT_EQ(pixel_at(101, 50), c.second) << c.op;
    }
    // Only the first of the two columns fits; the second would be at x = 640.
    gfx::putimage(639, 479, image.data(), gfx::COPY_PUT);  // clipped at the device's corner
    EXPECT_EQ(pixel_at(639, 479), 0b0110);
}

TEST_F(ImageTest, SizesBeyondSixteenBitsAreCappedAndNeverOverrun) {
    // The full screen needs 4 + 307200 bytes, which is reported as 0xFFFF. The next size, 65284
    // bytes, still fits and is exact.
    EXPECT_EQ(gfx::imagesize(0, 0, 639, 479), 0xFFFFu);
    EXPECT_EQ(gfx::imagesize(0, 0, 254, 255), 4u + 255u * 256u);
    // The 0xEE filler makes a write to the buffer visible.
    std::vector<unsigned char> buffer(0xFFFF + 16, 0xEE);
    gfx::getimage(0, 0, 639, 479, buffer.data());
    EXPECT_EQ(gfx::graphresult(), gfx::grError);
    EXPECT_EQ(buffer[0], 0xEE) << "a too-large image is not written";
}

TEST_F(ImageTest, PngSnapshotShowsThePaletteColoursAtAnySize) {
    const std::string path = std::string(::testing::TempDir()) + "gfx_snapshot.png";
    // Blue is remapped before the snapshot, so the file must hold the colour the palette gives,
    // 0x55FF55, and not the usual blue.
    gfx::setpalette(gfx::BLUE, 58);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::BLUE);
    gfx::bar(0, 0, 319, 239);
    gfx::putpixel(639, 479, gfx::BROWN);
    ASSERT_TRUE(gfx::save_png(path.c_str()));
    test_support::rgb_picture picture = test_support::read_png(path);
    EXPECT_TRUE(picture.stored_as_rgb);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    EXPECT_EQ(picture.at(0, 0), 0x55FF55u);
    EXPECT_EQ(picture.at(320, 0), 0u);
    EXPECT_EQ(picture.at(639, 479), 0xAA5500u);

    ASSERT_TRUE(gfx::save_png(path.c_str(), 1280, 960));
    picture = test_support::read_png(path);
    EXPECT_TRUE(picture.stored_as_rgb);
    ASSERT_EQ(picture.width, 1280);
    ASSERT_EQ(picture.height, 960);
    // At twice the size each screen pixel becomes a 2 x 2 block. The bar's last column, 319,
    // covers 638 and 639, and black begins at 640.
    EXPECT_EQ(picture.at(639, 479), 0x55FF55u);
    EXPECT_EQ(picture.at(640, 479), 0u);
    EXPECT_EQ(picture.at(1279, 959), 0xAA5500u);
    std::remove(path.c_str());

    // A file that cannot be created is reported by the return value.
    EXPECT_FALSE(gfx::save_png("/nonexistent-folder/x.png"));
}

}  // namespace
