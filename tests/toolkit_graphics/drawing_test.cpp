// Drawing in logical coordinates: the wrappers, polygons, rounded frames, colour folding and
// grid-fitted text, checked on the framebuffer of a 640 x 350 EGA unless a test says otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/toolkit_graphics/device_fixture.h"

namespace {

// Gives each test a freshly opened EGA with white as both drawing and fill colour. The tests'
// pixel numbers hold only for this extent: x scales by 639 / 319 and y by 349 / 199.
class LogicalDrawing : public testing::Test {
protected:
    void SetUp() override {
        open_adapter("ega", 2);
        // ASSERT rather than EXPECT: on another extent each pixel check after this would fail
        // without saying why.
        ASSERT_EQ(device_max_x(), 639);
        ASSERT_EQ(device_max_y(), 349);
        gfx::setcolor(15);
        gfx::setfillstyle(gfx::SOLID_FILL, 15);
    }
};

// Each case draws on a cleared screen and compares the bounding box in device pixels. The bar's
// corner (100, 50) becomes (200, 88): 2 * 100 * 639 / 319 = 400, then 401 / 2 = 200, and 2 * 50 *
// 349 / 199 = 175, then 176 / 2 = 88.
TEST_F(LogicalDrawing, WrappersConvertTheirCorners) {
    // The lambdas capture nothing, so they fit a plain function pointer; drawn holds the left,
    // top, right and bottom pixels, all inclusive.
    struct wrapper_case {
        const char *name;
        void (*draw)();
        pixel_box drawn;
    };
    const wrapper_case cases[] = {
        {"rectangle over the whole logical space",
         [] { lg_rectangle(0, 0, 319, 199); },
         {0, 0, 639, 349}},
        {"bar", [] { lg_bar(100, 50, 160, 100); }, {200, 88, 321, 175}},
        {"line", [] { lg_line(1, 1, 160, 100); }, {2, 2, 321, 175}},
        // The displacement is converted on its own: (60, 50) becomes (120, 88).
        {"moveto then linerel",
         [] {
             // The line ends at 200 + 120 = 320 and 88 + 88 = 176. Converting the end point (160,
             // 100) as a whole would give (321, 175) instead.
             lg_moveto(100, 50);
             lg_linerel(60, 50);
         },
         {200, 88, 320, 176}},
        {"ellipse radii 7 x 7 become 14 x 12",
         [] { lg_ellipse(160, 100, 0, 360, 7, 7); },
         {321 - 14, 175 - 12, 321 + 14, 175 + 12}},
        {"fillellipse",
         [] { lg_fillellipse(160, 100, 7, 7); },
         {321 - 14, 175 - 12, 321 + 14, 175 + 12}},
        {"putpixel", [] { lg_putpixel(160, 100, 9); }, {321, 175, 321, 175}},
    };
    for (const wrapper_case &c : cases) {
        gfx::cleardevice();
        c.draw();
        EXPECT_EQ(box_of(), c.drawn) << c.name;
    }
    // Reads the pixel that the putpixel case left on the screen, so that case has to stay last.
    EXPECT_EQ(lg_getpixel(160, 100), 9u);
}

// Values set in device pixels through the library are read through the wrappers. Device x 321 and
// 320 both come back as 160, since 2 * 321 * 319 / 639 = 320 and 321 / 2 = 160.
TEST_F(LogicalDrawing, ReadingsComeBackInLogicalUnits) {
    gfx::setviewport(321, 175, 639, 349, 1);
    gfx::viewporttype viewport{};
    lg_getviewsettings(&viewport);
    EXPECT_EQ(viewport.left, 160);
    EXPECT_EQ(viewport.top, 100);
    EXPECT_EQ(viewport.right, 319);
    EXPECT_EQ(viewport.bottom, 199);
    EXPECT_EQ(viewport.clip, 1);

    // The current position counts from the viewport's corner, so the full screen is restored
    // before moveto.
    gfx::setviewport(0, 0, 639, 349, 1);
    gfx::moveto(320, 175);
    point at{};
    lg_getxy(&at);
    EXPECT_EQ(at.x, 160);
    EXPECT_EQ(at.y, 100);
}

// The triangle's device corners are (20, 18), (200, 18) and (200, 175). The constant array is kept
// to compare the points with after the calls that convert them.
TEST_F(LogicalDrawing, PolygonsDrawACopyAndLeaveTheCallersPointsAlone) {
    const point triangle[3] = {{10, 10}, {100, 10}, {100, 100}};
    point points[3] = {triangle[0], triangle[1], triangle[2]};
    // On the closing edge from (100, 100) to (10, 10): device (200, 175)-(20, 18).
    const point device_mid = {110, 96};

    lg_drawpoly(3, points, 0);
    EXPECT_EQ(gfx::getpixel(device_mid.x, device_mid.y), 0u) << "open: no closing edge";
    EXPECT_EQ(box_of(), (pixel_box{20, 18, 200, 175}));

    // Drawn over the open polygon without clearing: only the closing edge is new, and the probed
    // pixel, still 0 above, lies on it.
    lg_drawpoly(3, points, 1);
    EXPECT_EQ(gfx::getpixel(device_mid.x, device_mid.y), 15u)
        << "closed: the edge back to the start";

    gfx::cleardevice();
    gfx::setfillstyle(gfx::SOLID_FILL, 4);
    lg_fillpoly(3, points);
    // At x 150 the sloping edge is at about y 131, so y 60 is between it and the top edge. At x 60
    // it is at about y 53, so y 150 is outside although still within the bounding box.
    EXPECT_EQ(gfx::getpixel(150, 60), 4u) << "inside";
    EXPECT_EQ(gfx::getpixel(60, 150), 0u) << "outside";
    EXPECT_EQ(gfx::getpixel(200, 100), 15u) << "outlined in the current colour";

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i].x, triangle[i].x);
        EXPECT_EQ(points[i].y, triangle[i].y);
    }
    lg_drawpoly(0, points, 1);  // nothing to copy: nothing drawn, no read before the array
}

// The corners convert to (6, 4) and (633, 89) and the radius 10 to 20, but the ring count 3 is not
// scaled: it counts device pixels.
TEST_F(LogicalDrawing, RoundedFrameRingsAreDevicePixelsInsideTheConvertedBox) {
    // A thick line is set beforehand to show two things: the rings are still one pixel wide, and
    // the caller's setting is back afterwards.
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::THICK_WIDTH);
    lg_rounded_frame(3, 2, 316, 51, 10, 3);
    EXPECT_EQ(box_of(), (pixel_box{6, 4, 633, 89}));

    // Three adjacent one-pixel rings along every edge, whatever the thickness set before.
    const int mid_x = 320, mid_y = 46;
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(gfx::getpixel(mid_x, 4 + d), 15u) << "top ring " << d;
        EXPECT_EQ(gfx::getpixel(mid_x, 89 - d), 15u) << "bottom ring " << d;
        EXPECT_EQ(gfx::getpixel(6 + d, mid_y), 15u) << "left ring " << d;
        EXPECT_EQ(gfx::getpixel(633 - d, mid_y), 15u) << "right ring " << d;
    }
    // The first pixels inside the third ring, 4 + 3 and 6 + 3, have to be blank.
    EXPECT_EQ(gfx::getpixel(mid_x, 7), 0u);
    EXPECT_EQ(gfx::getpixel(9, mid_y), 0u);

    // The straight top edge of the outer ring starts where its corner arc, of radius 20 about
    // (26, 24), reaches the top; the left edge is straight from y 24 to 69.
    EXPECT_EQ(gfx::getpixel(26, 4), 15u);
    // The straight part runs from 4 + 20 to 89 - 20, between the two corner arcs.
    for (int y = 24; y <= 69; ++y) ASSERT_EQ(gfx::getpixel(6, y), 15u) << "left edge at y " << y;
    // Along the corner's diagonal the outer arc lies 20 / sqrt(2) = 14 pixels from the centre.
    int t = 0;
    while (gfx::getpixel(6 + t, 4 + t) != 15u && t < 20) ++t;
    // The walk starts at the box's corner (6, 4), which is 20 pixels from the arc's centre on each
    // axis, so it should meet the arc after about 20 - 14.1 = 5.9 steps. One pixel of tolerance
    // covers the rounding of the arc, and the limit of 20 ends the walk if no pixel is found.
    EXPECT_NEAR(t, 20 - 20 / std::sqrt(2.0), 1.0);

    gfx::linesettingstype after{};
    gfx::getlinesettings(&after);
    EXPECT_EQ(after.thickness, gfx::THICK_WIDTH) << "line settings restored";
}

// Counts of 0, 100 and -1 must neither draw nor disturb the line settings. The dashed thick line
// is unlike what the rings are drawn with, so a missing restore would show.
TEST_F(LogicalDrawing, RoundedFrameRingCountsOutsideOneTo99DrawNothing) {
    gfx::setlinestyle(gfx::DASHED_LINE, 0, gfx::THICK_WIDTH);
    lg_rounded_frame(0, 0, 319, 199, 60, 0);
    lg_rounded_frame(0, 0, 319, 199, 60, 100);
    lg_rounded_frame(0, 0, 319, 199, 60, -1);
    EXPECT_TRUE(screen_is_blank());
    gfx::linesettingstype after{};
    gfx::getlinesettings(&after);
    EXPECT_EQ(after.linestyle, gfx::DASHED_LINE);
    EXPECT_EQ(after.thickness, gfx::THICK_WIDTH);

    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
    // The largest count that draws. Ring 99 is at y 98 from the top and at 349 - 98 = 251 from the
    // bottom, so 99 and 250 are the first blank rows.
    lg_rounded_frame(0, 0, 319, 199, 60, 99);
    EXPECT_EQ(box_of(), (pixel_box{0, 0, 639, 349}));
    for (int y = 0; y < 99; ++y) ASSERT_EQ(gfx::getpixel(320, y), 15u) << "ring " << y + 1;
    EXPECT_EQ(gfx::getpixel(320, 99), 0u);
    EXPECT_EQ(gfx::getpixel(320, 349 - 98), 15u);
    EXPECT_EQ(gfx::getpixel(320, 349 - 99), 0u);
}

// Works in device pixels, without conversion: the outline is at 50 to 250 and 40 to 160, so a fill
// held inside covers exactly 51 to 249 and 41 to 159.
TEST_F(LogicalDrawing, RoundedRectangleEdgesJoinItsArcsWithoutAGap) {
    // A fill seeded inside stays inside only if the outline is closed at all eight joints.
    const int radii[] = {1, 2, 5, 13, 20, 37};
    for (int r : radii) {
        gfx::cleardevice();
        // White is the border colour at which the floodfill below stops, so the outline has to be
        // drawn in it.
        gfx::setcolor(15);
        rounded_rectangle(50, 40, 250, 160, static_cast<int16_t>(r));
        gfx::setfillstyle(gfx::SOLID_FILL, 2);
        // Through a gap of one pixel the fill would spread over the screen, widening the box of
        // colour 2 and reaching (0, 0).
        gfx::floodfill(150, 100, 15);
        EXPECT_EQ(gfx::getpixel(150, 100), 2u) << "radius " << r;
        EXPECT_EQ(box_of(2), (pixel_box{51, 41, 249, 159})) << "radius " << r;
        EXPECT_EQ(gfx::getpixel(0, 0), 0u) << "radius " << r;
    }
}

// max_colour is checked before folding, as the expected result depends on it.
struct fold_case {
    const char *adapter;
    int16_t cga_mode;
    int max_colour;
    int16_t colour;
    int folded;
};

// Colour 0 stays 0; others give (colour - 1) modulo the highest colour, plus 1. With a highest
// colour of 3, colour 14 gives 13 modulo 3 = 1, plus 1 = 2; with 15, colour 16 gives 1 and 30
// gives 15.
TEST(ColourFolding, SetColourFoldsOntoTheDevicesColours) {
    const fold_case cases[] = {
        {"cga", 0, 3, 3, 3},    {"cga", 0, 3, 4, 1},    {"cga", 0, 3, 5, 2},
        {"cga", 0, 3, 6, 3},    {"cga", 0, 3, 10, 1},   {"cga", 0, 3, 12, 3},
        {"cga", 0, 3, 14, 2},   {"cga", 0, 3, 15, 3},   {"cga", 4, 1, 1, 1},
        {"cga", 4, 1, 14, 1},   {"cga", 4, 1, 2, 1},    {"cga", 4, 1, 0, 0},
        {"vga", 0, 15, 14, 14}, {"vga", 0, 15, 15, 15}, {"vga", 0, 15, 16, 1},
        {"vga", 0, 15, 30, 15},
    };
    for (const fold_case &c : cases) {
        open_adapter(c.adapter, 2, c.cga_mode);
        ASSERT_EQ(gfx::getmaxcolor(), c.max_colour) << c.adapter;
        lg_set_colour(c.colour);
        EXPECT_EQ(gfx::getcolor(), c.folded) << c.adapter << " colour " << c.colour;
    }
}

// On two colours, solid fills of colours 0, 1 and 2 become patterns 0, 10 and 11 in colour 1, from
// empty to dotted, while 3 and 9 stay solid. Other patterns are kept and only their colour folds,
// as do all fills on four colours: pattern 11 with colour 6 stays 11 and gets colour 3.
TEST(ColourFolding, SetFillTurnsSolidColoursIntoDotsOnTwoColours) {
    struct fill_case {
        int16_t cga_mode, pattern, colour;
        int set_pattern, set_colour;
    } const cases[] = {
        {4, 1, 0, 0, 1},  {4, 1, 1, 10, 1}, {4, 1, 2, 11, 1},  {4, 1, 3, 1, 1},
        {4, 1, 9, 1, 1},  {4, 4, 0, 4, 0},  {4, 4, 3, 4, 1},   {0, 4, 5, 4, 2},
        {0, 1, 14, 1, 2}, {0, 1, 2, 1, 2},  {0, 11, 6, 11, 3},
    };
    for (const fill_case &c : cases) {
        open_adapter("cga", 2, c.cga_mode);
        lg_set_fill(c.pattern, c.colour);
        gfx::fillsettingstype fill{};
        gfx::getfillsettings(&fill);
        EXPECT_EQ(fill.pattern, c.set_pattern)
            << "mode " << c.cga_mode << " fill " << c.pattern << ", " << c.colour;
        EXPECT_EQ(fill.color, c.set_colour)
            << "mode " << c.cga_mode << " fill " << c.pattern << ", " << c.colour;
    }
    // With sixteen colours neither the solid pattern nor colour 14 needs replacing.
    open_adapter("vga", 2);
    lg_set_fill(1, 14);
    gfx::fillsettingstype fill{};
    gfx::getfillsettings(&fill);
    EXPECT_EQ(fill.pattern, 1);
    EXPECT_EQ(fill.color, 14);
}

// The cell is the screen size divided by the columns and rows: 640 / 50 = 12.8 gives 13 pixels and
// 350 / 15 = 23.3 gives 23. The scaled font may miss it by one pixel.
TEST(TextStyle, FitsTheReferenceLetterToTheGridCell) {
    open_adapter("vga", 2);
    struct grid_case {
        int16_t max_x, max_y, columns, rows;
        int cell_w, cell_h;
    } const cases[] = {
        {639, 349, 40, 25, 16, 14}, {639, 349, 40, 15, 16, 23}, {639, 349, 50, 25, 13, 14},
        {639, 479, 40, 25, 16, 19}, {639, 479, 40, 15, 16, 32}, {639, 479, 50, 25, 13, 19},
        {639, 199, 40, 25, 16, 8},  {639, 199, 40, 15, 16, 13}, {639, 199, 50, 25, 13, 8},
        {319, 199, 40, 25, 8, 8},   {319, 199, 40, 15, 8, 13},  {319, 199, 50, 25, 6, 8},
        {719, 347, 40, 25, 18, 14}, {719, 347, 40, 15, 18, 23}, {719, 347, 50, 25, 14, 14},
    };
    // The text style reads only the recorded device extent, so the extents are set directly.
    for (const grid_case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.max_x << " x " << c.max_y << ", " << c.columns << " x " << c.rows);
        physical_extent(c.max_x, c.max_y);
        lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, c.columns, c.rows);
        EXPECT_NEAR(gfx::textwidth("M"), c.cell_w, 1);
        EXPECT_NEAR(gfx::textheight("M"), c.cell_h, 1);
    }
    physical_extent(639, 479);
    lg_set_text_style(gfx::SMALL_FONT, gfx::VERT_DIR, 40, 25);
    gfx::textsettingstype text{};
    gfx::gettextsettings(&text);
    EXPECT_EQ(text.font, gfx::SMALL_FONT);
    EXPECT_EQ(text.direction, gfx::VERT_DIR);
    // Size 0 is the library's mark for a font scaled by setusercharsize rather than by a fixed
    // factor.
    EXPECT_EQ(text.charsize, 0);
}

}  // namespace
