// Bars, polygons and flood fills as the screens use them, and clipping to the viewport.
#include <climits>

#include "tests/gfx/gfx_fixture.h"

namespace {

using FillTest = GfxTest;

TEST_F(FillTest, BarFillsWithoutOutlineAndTheEmptyPatternPaintsColourZero) {
    gfx::setcolor(gfx::RED);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::GREEN);
    // Both ends belong to the bar, so columns 10 to 20 and rows 10 to 20 give 11 x 11 = 121
    // pixels. The equal count over the whole screen then shows that no red outline was added.
    gfx::bar(20, 10, 10, 20);  // corners in either order
    EXPECT_EQ(count_colour(10, 10, 20, 20, gfx::GREEN), 121);
    EXPECT_EQ(count_drawn(), 121);
    // The bar covers 6 x 11 = 66 pixels that were green. They must turn to 0, neither staying
    // green nor taking the yellow of the style.
    gfx::setfillstyle(gfx::EMPTY_FILL, gfx::YELLOW);
    gfx::bar(10, 10, 15, 20);
    EXPECT_EQ(count_colour(10, 10, 15, 20, 0), 66);
}

TEST_F(FillTest, PatternsAreAlignedToTheScreenAndClearBitsPaintColourZero) {
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::WHITE);
    // The white ground tells a clear pattern bit that paints 0 from one that leaves the pixel as
    // it was.
    gfx::bar(0, 0, 15, 15);
    gfx::setfillstyle(gfx::LINE_FILL, gfx::CYAN);
    gfx::bar(3, 0, 15, 15);
    // The pattern repeats every four rows here: rows 0 and 1 are cyan, 2 and 3 are 0, 4 and 5 are
    // cyan again.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(pixel_at(9, y), (y & 2) ? 0 : gfx::CYAN) << y;
    // The top bit is the leftmost pixel: 0xAA sets columns 0, 2, 4 and 6, and 0x55 on the next row
    // sets the odd ones. 0xAA is written as a character because the plain number would not fit a
    // signed char inside braces.
    const char checker[8] = {'\xAA', 0x55, '\xAA', 0x55, '\xAA', 0x55, '\xAA', 0x55};
    gfx::setfillpattern(checker, gfx::RED);
    gfx::bar(0, 0, 7, 7);
    EXPECT_EQ(pixel_at(0, 0), gfx::RED);
    EXPECT_EQ(pixel_at(1, 0), 0);
    EXPECT_EQ(pixel_at(0, 1), 0);
    gfx::fillsettingstype fill;
    gfx::getfillsettings(&fill);
    EXPECT_EQ(fill.pattern, gfx::USER_FILL);
}

TEST_F(FillTest, Bar3dFillsTheFaceAndOutlinesFaceTopAndSide) {
    gfx::setcolor(gfx::WHITE);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::BLUE);
    gfx::bar3d(100, 100, 140, 160, 10, 1);
    // The outline takes the border of the face, which leaves columns 101 to 139 and rows 101 to
    // 159 for the fill.
    EXPECT_EQ(count_colour(101, 101, 139, 159, gfx::BLUE), 39 * 59);
    EXPECT_EQ(pixel_at(100, 130), gfx::WHITE);
    EXPECT_EQ(pixel_at(140, 100), gfx::WHITE);
    // Depth 10 moves the back edges 10 to the right and 10 up, so the top lies on row 90 and the
    // side on column 150. The lower slant runs from (140, 160) to (150, 150), through (145, 155).
    EXPECT_EQ(pixel_at(120, 90), gfx::WHITE) << "top edge";
    EXPECT_EQ(pixel_at(150, 120), gfx::WHITE) << "side edge";
    EXPECT_EQ(pixel_at(145, 155), gfx::WHITE) << "side's lower slant";
    gfx::cleardevice();
    gfx::bar3d(100, 100, 140, 160, 10, 0);
    EXPECT_EQ(pixel_at(120, 90), 0) << "no top without the flag";
    EXPECT_EQ(pixel_at(150, 120), gfx::WHITE);
}

TEST_F(FillTest, FillpolyFillsAndOutlinesInTheCurrentStyle) {
    // The first corner is not repeated at the end. (125, 140) below is the middle of the edge from
    // the last corner back to the first, so it is yellow only if fillpoly closes the shape itself.
    const gfx::pointtype triangle[3] = {{100, 100}, {200, 100}, {150, 180}};
    gfx::setcolor(gfx::YELLOW);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::RED);
    gfx::fillpoly(3, triangle);
    EXPECT_EQ(pixel_at(150, 130), gfx::RED);
    EXPECT_EQ(pixel_at(100, 100), gfx::YELLOW);
    EXPECT_EQ(pixel_at(150, 180), gfx::YELLOW);
    EXPECT_EQ(pixel_at(150, 100), gfx::YELLOW) << "closing edges are outlined";
    EXPECT_EQ(pixel_at(125, 140), gfx::YELLOW);
    EXPECT_EQ(pixel_at(150, 99), 0);
    EXPECT_EQ(pixel_at(150, 181), 0);
    // At row 120 the left edge is at about x = 112, so 110 is just outside.
    EXPECT_EQ(pixel_at(110, 120), 0) << "outside the slanted edge";
    // The fill meets the outline on every row: refilling the inside up to the outline
    // repaints exactly the red pixels, with no unpainted pixel between fill and outline.
    const int red = count_colour(0, 0, 639, 479, gfx::RED);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::GREEN);
    gfx::floodfill(150, 130, gfx::YELLOW);
    EXPECT_EQ(count_colour(0, 0, 639, 479, gfx::GREEN), red);
}

TEST_F(FillTest, FloodfillStopsAtTheBorderAndLeaksThroughAGap) {
    gfx::setcolor(gfx::WHITE);
    gfx::rectangle(50, 50, 90, 80);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::RED);
    gfx::floodfill(60, 60, gfx::WHITE);
    // The inside is columns 51 to 89 by rows 51 to 79, 39 x 29 = 1131 pixels. The same count over
    // the whole screen shows that none were painted elsewhere.
    EXPECT_EQ(count_colour(51, 51, 89, 79, gfx::RED), 39 * 29);
    EXPECT_EQ(count_colour(0, 0, 639, 479, gfx::RED), 39 * 29);

    gfx::cleardevice();
    gfx::rectangle(50, 50, 90, 80);
    gfx::putpixel(70, 50, 0);  // a one-pixel gap in the top edge
    gfx::floodfill(60, 60, gfx::WHITE);
    // The outline has 2 * 41 + 2 * 29 = 140 pixels, each corner counted once, and the gap takes
    // one away. Everything but those 139 turns red, the gap included.
    EXPECT_EQ(count_colour(0, 0, 639, 479, gfx::RED), 640 * 480 - (2 * 41 + 2 * 29 - 1));
    // White is no border for this call, so a fill that got started could repaint the outline; the
    // white count shows it did not.
    gfx::floodfill(60, 60, gfx::RED);  // seed on the border colour: nothing happens
    EXPECT_EQ(count_colour(0, 0, 639, 479, gfx::WHITE), 2 * 41 + 2 * 29 - 1);
}

TEST_F(FillTest, FourConnectedFillStaysInsideOnePixelCurves) {
    struct curve {
        int a, b;
    };
    // Neighbouring pixels of such a curve may touch only at their corners. A fill that also
    // stepped diagonally would slip between them, so the sizes cover small, large, flat and tall
    // shapes.
    for (const curve c : {curve{5, 5}, curve{17, 17}, curve{60, 60}, curve{40, 13}, curve{9, 70}}) {
        gfx::cleardevice();
        gfx::setcolor(gfx::WHITE);
        gfx::ellipse(320, 240, 0, 360, c.a, c.b);
        gfx::setfillstyle(gfx::SOLID_FILL, gfx::RED);
        gfx::floodfill(320, 240, gfx::WHITE);
        EXPECT_EQ(pixel_at(320, 240), gfx::RED) << c.a << "x" << c.b;
        // The red inside the curve's bounding box must be all the red there is on the screen.
        EXPECT_EQ(count_colour(0, 0, 639, 479, gfx::RED),
                  count_colour(320 - c.a, 240 - c.b, 320 + c.a, 240 + c.b, gfx::RED))
            << c.a << "x" << c.b << " leaked";
        EXPECT_EQ(pixel_at(0, 0), 0);
    }
}

TEST_F(FillTest, FillEndsAndCoversTheRegionWhateverItPaints) {
    gfx::setcolor(gfx::BLUE);
    gfx::rectangle(10, 10, 60, 40);
    gfx::setcolor(gfx::RED);
    // The stripe cuts the region in two, with the seed on its left. A fill that took pixels of its
    // own colour as already done would stop at x = 30 and miss the right part.
    gfx::line(30, 11, 30, 39);  // a stripe of the fill colour inside the region

    // Solid in the region's own colour (red over red) and solid in the border colour.
    for (int colour : {gfx::RED, gfx::BLUE}) {
        gfx::setfillstyle(gfx::SOLID_FILL, colour);
        gfx::floodfill(20, 20, gfx::BLUE);
        EXPECT_EQ(count_colour(11, 11, 59, 39, colour), 49 * 29) << colour;
        // In the blue pass the outline has the fill's colour and is counted as well: 1421 + 160 =
        // 1581 pixels.
        EXPECT_EQ(count_colour(0, 0, 639, 479, colour),
                  colour == gfx::BLUE ? 49 * 29 + 2 * 51 + 2 * 29 : 49 * 29);
        // After the blue pass the seed itself has the border colour, so another fill from it would
        // do nothing.
        if (colour == gfx::BLUE) break;
        gfx::setfillstyle(gfx::SOLID_FILL, 0);
        // Puts the region back to 0 so that the blue pass does not start on red.
        gfx::floodfill(20, 20, gfx::BLUE);
    }

    // A pattern that paints the border colour still fills the whole region and ends.
    gfx::cleardevice();
    gfx::setcolor(gfx::BLUE);
    gfx::rectangle(10, 10, 60, 40);
    gfx::setfillstyle(gfx::XHATCH_FILL, gfx::BLUE);
    gfx::floodfill(20, 20, gfx::BLUE);
    // The view is taken before the reference bar is drawn and read after it, so the comparison
    // relies on it showing the live pixels.
    const gfx::framebuffer_view fb = gfx::framebuffer();
    gfx::setfillstyle(gfx::XHATCH_FILL, gfx::BLUE);
    gfx::bar(100, 10, 160, 40);  // the same pattern over the same rows, for reference
    int mismatches = 0;
    // The offset of 96 is a multiple of the pattern's 8 columns, so both places have the same
    // phase. Columns 11 to 59 are compared with 107 to 155, all within the bar.
    for (int y = 11; y <= 39; ++y)
        for (int x = 11; x <= 59; ++x)
            mismatches += fb.pixels[y * 640 + x] != fb.pixels[y * 640 + x + 96];
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(count_colour(0, 0, 639, 9, gfx::BLUE) + count_colour(0, 41, 639, 479, gfx::BLUE), 0);
}

TEST_F(FillTest, ViewportCoordinatesAreRelativeAndClipped) {
    gfx::setviewport(100, 100, 199, 149, 1);
    gfx::putpixel(0, 0, gfx::RED);
    EXPECT_EQ(pixel_at(100, 100), gfx::RED);
    EXPECT_EQ(gfx::getpixel(0, 0), unsigned(gfx::RED));
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::GREEN);
    gfx::bar(-50, -50, 500, 500);
    EXPECT_EQ(count_colour(100, 100, 199, 149, gfx::GREEN), 100 * 50);
    EXPECT_EQ(count_drawn(), 100 * 50);
    gfx::setcolor(gfx::WHITE);
    // The line lands on device row 125 and cuts the viewport in two. The ellipse that follows, of
    // radius 300, passes wholly outside the 100 x 50 viewport and adds nothing to it.
    gfx::line(-1000, 25, 1000, 25);
    gfx::ellipse(50, 25, 0, 360, 300, 300);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::CYAN);
    // The seed is device pixel (110, 110). The fill is held by the white line below and by the
    // viewport's edges elsewhere, which gives rows 100 to 124, 100 x 25 pixels.
    gfx::floodfill(10, 10, gfx::WHITE);
    EXPECT_EQ(count_drawn(), 100 * 50) << "nothing outside the viewport";
    EXPECT_EQ(count_colour(100, 100, 199, 124, gfx::CYAN), 100 * 25);

    gfx::setviewport(100, 100, 199, 149, 0);
    // Viewport x = -10 is device column 90, and the rows are 90 to 99.
    gfx::line(-10, -10, -10, -1);
    EXPECT_EQ(pixel_at(90, 95), gfx::WHITE) << "without clipping, only the device bounds";
    // Clears the viewport's rectangle alone, even with clipping off, so the line beside it stays.
    gfx::clearviewport();
    EXPECT_EQ(count_colour(100, 100, 199, 149, 0), 100 * 50);
    EXPECT_EQ(pixel_at(90, 95), gfx::WHITE);

    gfx::setviewport(10, 10, 700, 100, 1);
    EXPECT_EQ(gfx::graphresult(), gfx::grError) << "a viewport off the device is refused";
}

TEST_F(FillTest, NothingFarOutsideWritesOutsideTheFramebuffer) {
    gfx::setcolor(gfx::WHITE);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::RED);
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::THICK_WIDTH);
    // The distance between these ends does not fit in an int, so the drawing code cannot work it
    // out in plain int arithmetic.
    gfx::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    gfx::line(INT_MAX, INT_MIN, INT_MIN, 240);
    gfx::rectangle(-100000, -100000, 100000, 100000);
    gfx::bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    gfx::bar3d(-5000, -5000, 5000, 5000, INT_MAX, 1);
    gfx::ellipse(320, 240, 0, 360, INT_MAX, INT_MAX);
    gfx::ellipse(INT_MIN, INT_MAX, 10, 300, 100000, 3);
    gfx::fillellipse(320, 240, 2000000000, 1000000000);
    // The corners lie at the limits of signed 16-bit values and the edges cross one another.
    const gfx::pointtype star[5] = {
        {-32768, -32768}, {32767, 0}, {-32768, 32767}, {0, -32768}, {32767, 32767}};
    gfx::fillpoly(5, star);
    gfx::putpixel(INT_MAX, INT_MIN, 1);
    gfx::floodfill(INT_MIN, INT_MIN, 1);
    gfx::moveto(INT_MAX, INT_MAX);
    // The current position is already at INT_MAX on both axes, so adding the offset goes past the
    // range of int.
    gfx::linerel(INT_MAX, INT_MAX);
    const gfx::framebuffer_view fb = gfx::framebuffer();
    EXPECT_EQ(fb.width, 640);
    EXPECT_EQ(fb.height, 480);
    EXPECT_EQ(gfx::getpixel(INT_MIN, INT_MAX), 0u);
}

}  // namespace
