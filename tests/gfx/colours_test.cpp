// Colour numbers keep the low bits the device has; palettes show as the hardware showed them.
#include "tests/gfx/gfx_fixture.h"

namespace {

// A colour passes through two steps here: drawing stores its number cut to the device's low bits,
// and display_rgb turns a stored number into the shown colour by way of the palette and
// background. The first tests check the stored pixels, the later ones the shown colours. The cut
// is a mask with the highest colour: 14 on a four-colour device is 14 & 3 = 2, and 17 on VGA is 17
// & 15 = 1. Line, putpixel and bar each get their own row, so that none can cover another's
// result.
TEST(Colours, NumbersAboveMaxKeepTheDevicesLowBits) {
    struct reduce_case {
        const char *adapter;
        int mode;  // -1: the detected mode
        int colour, drawn;
    };
    const reduce_case cases[] = {
        {"herc", -1, 3, 1},         {"herc", -1, 2, 0},        {"cga", gfx::CGAHI, 15, 1},
        {"cga", gfx::CGAC0, 14, 2}, {"cga", gfx::CGAC0, 5, 1}, {"cga", gfx::CGAC0, 3, 3},
        {"ega64", -1, 14, 2},       {"vga", -1, 14, 14},       {"vga", -1, 17, 1},
    };
    for (const reduce_case &c : cases) {
        open_adapter(c.adapter);
        if (c.mode >= 0) gfx::setgraphmode(c.mode);
        gfx::setcolor(c.colour);
        gfx::line(0, 0, 3, 0);
        gfx::putpixel(0, 1, c.colour);
        gfx::setfillstyle(gfx::SOLID_FILL, c.colour);
        gfx::bar(0, 2, 3, 2);
        EXPECT_EQ(pixel_at(2, 0), c.drawn) << c.adapter << " line, colour " << c.colour;
        EXPECT_EQ(pixel_at(0, 1), c.drawn) << c.adapter << " putpixel, colour " << c.colour;
        EXPECT_EQ(pixel_at(2, 2), c.drawn) << c.adapter << " bar, colour " << c.colour;
        gfx::closegraph();
    }
}

TEST(Colours, FloodfillBorderIsReducedLikeTheColourThatDrewIt) {
    open_adapter("herc");
    gfx::setcolor(3);  // draws in colour 1
    gfx::rectangle(10, 10, 30, 30);
    gfx::setfillstyle(gfx::SOLID_FILL, 1);
    // Unreduced, 3 would match no pixel and the fill would run out over the frame. The frame is 21
    // pixels a side with 19 by 19 inside, so frame and fill together make 21 * 21.
    gfx::floodfill(20, 20, 3);  // border 3 is colour 1 too
    EXPECT_EQ(count_colour(11, 11, 29, 29, 1), 19 * 19);
    EXPECT_EQ(count_drawn(), 21 * 21) << "nothing outside the frame";
    gfx::closegraph();
}

// Bits 0 to 2 add AA to blue, green and red, and bits 3 to 5 add 55 in the same order. So 20
// (binary 010100) is red AA and green 55, and 58 (111010) is 55 on every gun with AA more on
// green.
TEST(Colours, EgaColourValuesShowTwoBitsPerGun) {
    EXPECT_EQ(gfx::ega_rgb(0), 0x000000u);
    EXPECT_EQ(gfx::ega_rgb(1), 0x0000AAu);
    EXPECT_EQ(gfx::ega_rgb(20), 0xAA5500u);  // brown
    EXPECT_EQ(gfx::ega_rgb(7), 0xAAAAAAu);
    EXPECT_EQ(gfx::ega_rgb(56), 0x555555u);
    EXPECT_EQ(gfx::ega_rgb(58), 0x55FF55u);
    EXPECT_EQ(gfx::ega_rgb(63), 0xFFFFFFu);
}

TEST(Colours, SixteenColourPaletteAndBackground) {
    open_adapter("vga");
    EXPECT_EQ(gfx::display_rgb(6), 0xAA5500u) << "default palette";
    gfx::setpalette(1, 58);
    EXPECT_EQ(gfx::display_rgb(1), 0x55FF55u);
    gfx::setbkcolor(gfx::BLUE);
    EXPECT_EQ(gfx::getbkcolor(), gfx::BLUE);
    // The background changes how number 0 is shown. It is plain blue, although entry 1 now holds
    // 58, light green.
    EXPECT_EQ(gfx::display_rgb(0), 0x0000AAu);
    gfx::palettetype pal;
    gfx::getpalette(&pal);
    EXPECT_EQ(pal.size, 16);
    EXPECT_EQ(pal.colors[1], 58);
    // Entries run from 0 to 15, so 16 is the first one refused.
    gfx::setpalette(16, 3);
    EXPECT_EQ(gfx::graphresult(), gfx::grError);
    gfx::closegraph();
}

TEST(Colours, FourColourModesHaveFixedPalettesAndAChosenBackground) {
    // Rows go by mode number and columns by colour numbers 1 to 3, hence i - 1 below; number 0 is
    // the background.
    const uint32_t expected[4][3] = {
        {0x55FF55, 0xFF5555, 0xFFFF55},  // light green, light red, yellow
        {0x55FFFF, 0xFF55FF, 0xFFFFFF},  // light cyan, light magenta, white
        {0x00AA00, 0xAA0000, 0xAA5500},  // green, red, brown
        {0x00AAAA, 0xAA00AA, 0xAAAAAA},  // cyan, magenta, light grey
    };
    for (const char *adapter : {"cga", "mcga", "att400"}) {
        open_adapter(adapter);
        for (int mode = 0; mode < 4; ++mode) {
            gfx::setgraphmode(mode);
            for (int i = 1; i <= 3; ++i)
                EXPECT_EQ(gfx::display_rgb(i), expected[mode][i - 1]) << adapter << mode;
            // Black again although the round before chose blue: setgraphmode resets the
            // background.
            EXPECT_EQ(gfx::display_rgb(0), 0u);
            gfx::setbkcolor(gfx::BLUE);
            EXPECT_EQ(gfx::display_rgb(0), 0x0000AAu);
        }
        gfx::closegraph();
    }
}

TEST(Colours, MonochromeAdaptersShowBlackAndWhite) {
    open_adapter("herc");
    EXPECT_EQ(gfx::display_rgb(0), 0u);
    EXPECT_EQ(gfx::display_rgb(1), 0xFFFFFFu);
    gfx::closegraph();
}

}  // namespace
