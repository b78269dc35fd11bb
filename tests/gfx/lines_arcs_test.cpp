// Lines with their styles and write modes, and arcs with the end points getarccoords reports.
#include "tests/gfx/gfx_fixture.h"

namespace {

using LineTest = GfxTest;

TEST_F(LineTest, StylesThicknessAndEndPoints) {
    gfx::setcolor(gfx::WHITE);
    gfx::line(10, 10, 25, 10);
    EXPECT_EQ(count_colour(10, 10, 25, 10, gfx::WHITE), 16);
    EXPECT_EQ(count_drawn(), 16);
    // Drawn from the lower right end to the upper left, with both ends included: 11 more pixels.
    gfx::line(40, 40, 30, 30);
    EXPECT_EQ(pixel_at(35, 35), gfx::WHITE);
    EXPECT_EQ(count_drawn(), 16 + 11);

    gfx::cleardevice();
    gfx::setlinestyle(gfx::DOTTED_LINE, 0, gfx::NORM_WIDTH);
    gfx::line(0, 0, 15, 0);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(pixel_at(x, 0), (x & 2) ? 0 : gfx::WHITE) << x;
    // Only the first and the last bit of the 16 are set, so a line of 16 pixels shows just its two
    // ends. It starts at row 5, so the pattern counts from the line's start and not from the
    // screen's origin.
    gfx::setlinestyle(gfx::USERBIT_LINE, 0x8001, gfx::NORM_WIDTH);
    gfx::line(0, 5, 0, 20);
    EXPECT_EQ(count_colour(0, 5, 0, 20, gfx::WHITE), 2);
    EXPECT_EQ(pixel_at(0, 5), gfx::WHITE);
    EXPECT_EQ(pixel_at(0, 20), gfx::WHITE);

    gfx::cleardevice();
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::THICK_WIDTH);
    gfx::line(100, 100, 200, 110);
    // A mostly horizontal line is thickened downwards and upwards, so a column cuts three pixels.
    // The steep line below is thickened sideways and is measured along a row.
    EXPECT_EQ(count_colour(150, 90, 150, 120, gfx::WHITE), 3);
    gfx::line(300, 100, 305, 200);
    EXPECT_EQ(count_colour(290, 150, 320, 150, gfx::WHITE), 3);

    // Style 7 is refused together with the width passed with it, so the thick width set earlier
    // stays.
    gfx::setlinestyle(7, 0, gfx::NORM_WIDTH);
    EXPECT_EQ(gfx::graphresult(), gfx::grError);
    gfx::linesettingstype line;
    gfx::getlinesettings(&line);
    EXPECT_EQ(line.thickness, gfx::THICK_WIDTH) << "a refused style changes nothing";
}

TEST_F(LineTest, XorLinesUndoThemselvesAndRectangleKeepsItsCorners) {
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::BLUE);
    gfx::bar(0, 0, 99, 99);
    gfx::setcolor(gfx::WHITE);
    gfx::setwritemode(gfx::XOR_PUT);
    gfx::rectangle(10, 10, 50, 40);
    EXPECT_EQ(pixel_at(10, 10), gfx::BLUE ^ gfx::WHITE);
    EXPECT_EQ(pixel_at(50, 40), gfx::BLUE ^ gfx::WHITE);
    // The sides add 29 pixels each because the corners belong to the horizontal edges. A corner
    // drawn twice would be XORed back to blue and lower the count from 140.
    EXPECT_EQ(count_colour(0, 0, 99, 99, gfx::BLUE ^ gfx::WHITE), 2 * 41 + 2 * 29);
    gfx::rectangle(10, 10, 50, 40);
    // The second pass restores the ground only if the sloping line picks the same pixels both
    // times.
    gfx::line(0, 0, 99, 37);
    gfx::line(0, 0, 99, 37);
    EXPECT_EQ(count_colour(0, 0, 99, 99, gfx::BLUE), 100 * 100);
}

TEST_F(LineTest, CurrentPositionFollowsLinetoAndLinerel) {
    gfx::setviewport(10, 10, 300, 300, 1);
    gfx::moveto(5, 5);
    gfx::lineto(20, 5);
    gfx::linerel(0, 10);
    gfx::moverel(-3, 0);
    // The position goes (5, 5), (20, 5), (20, 15) and then (17, 15), in viewport coordinates. The
    // pixels checked next are on the device, 10 further on each axis.
    EXPECT_EQ(gfx::getx(), 17);
    EXPECT_EQ(gfx::gety(), 15);
    EXPECT_EQ(pixel_at(30, 15), 15);
    EXPECT_EQ(pixel_at(30, 25), 15);
    gfx::line(0, 0, 1, 1);
    EXPECT_EQ(gfx::getx(), 17) << "line leaves the position alone";
}

TEST_F(LineTest, QuarterArcsReportTheirCentreAndEndPoints) {
    struct arc_case {
        int start, end, xstart, ystart, xend, yend;
    };
    // Centre (100, 100), radii 20 across and 12 down.
    const arc_case cases[] = {
        {0, 90, 120, 100, 100, 88},
        {90, 180, 100, 88, 80, 100},
        {180, 270, 80, 100, 100, 112},
        {270, 360, 100, 112, 120, 100},
    };
    for (const arc_case &c : cases) {
        gfx::cleardevice();
        gfx::ellipse(100, 100, c.start, c.end, 20, 12);
        gfx::arccoordstype arc;
        gfx::getarccoords(&arc);
        EXPECT_EQ(arc.x, 100);
        EXPECT_EQ(arc.y, 100);
        EXPECT_EQ(arc.xstart, c.xstart) << c.start;
        EXPECT_EQ(arc.ystart, c.ystart) << c.start;
        EXPECT_EQ(arc.xend, c.xend) << c.start;
        EXPECT_EQ(arc.yend, c.yend) << c.start;
        EXPECT_EQ(pixel_at(arc.xstart, arc.ystart), 15);
        EXPECT_EQ(pixel_at(arc.xend, arc.yend), 15);
        // Only the arc's own quadrant is drawn.
        const int qx = (c.start == 0 || c.start == 270) ? 1 : -1, qy = c.start < 180 ? -1 : 1;
        // Counts the quadrant diagonally across from the arc: for a start of 0, columns 80 to 99
        // and rows 101 to 112. Row and column 100 are left out because the end points lie on them.
        const int opposite = count_colour(qx > 0 ? 80 : 101, qy > 0 ? 88 : 101, qx > 0 ? 99 : 120,
                                          qy > 0 ? 99 : 112, 15);
        EXPECT_EQ(opposite, 0) << c.start;
    }
    gfx::setviewport(50, 50, 300, 300, 1);
    gfx::ellipse(10, 10, 0, 90, 5, 5);
    gfx::arccoordstype arc;
    gfx::getarccoords(&arc);
    // The centre (10, 10) with radius 5 gives a start of x = 15 and an end of y = 5, without the
    // viewport's offset of 50.
    EXPECT_EQ(arc.xstart, 15) << "viewport-relative";
    EXPECT_EQ(arc.yend, 5);
}

// The toolkit's rounded frame: four arcs joined by lines between the reported end points.
void rounded_rectangle(int x1, int y1, int x2, int y2, int r) {
    // The centres go upper right, upper left, lower left, lower right, so that arc k covers the
    // angles from 90 * k to 90 * k + 90.
    const int cx[4] = {x2 - r, x1 + r, x1 + r, x2 - r}, cy[4] = {y1 + r, y1 + r, y2 - r, y2 - r};
    gfx::arccoordstype arc;
    gfx::ellipse(cx[0], cy[0], 0, 90, r, r);
    gfx::getarccoords(&arc);
    // The first start point is kept for the last line, which closes the right edge after the loop.
    const int first_x = arc.xstart, first_y = arc.ystart;
    int prev_x = arc.xend, prev_y = arc.yend;
    for (int k = 1; k < 4; ++k) {
        gfx::ellipse(cx[k], cy[k], 90 * k, 90 * k + 90, r, r);
        gfx::getarccoords(&arc);
        // Joins the previous arc's end to this one's start, so prev_x and prev_y may be updated
        // only afterwards. For k = 1 this is the top edge.
        gfx::line(prev_x, prev_y, arc.xstart, arc.ystart);
        prev_x = arc.xend, prev_y = arc.yend;
    }
    gfx::line(prev_x, prev_y, first_x, first_y);
}

TEST_F(LineTest, ArcEndPointsJoinStraightEdgesWithoutGaps) {
    for (int r : {1, 2, 5, 10, 18, 20, 33}) {
        gfx::cleardevice();
        gfx::setcolor(gfx::WHITE);
        rounded_rectangle(100, 100, 300, 200, r);
        gfx::setfillstyle(gfx::SOLID_FILL, gfx::RED);
        gfx::floodfill(200, 150, gfx::WHITE);
        // The four areas together are all of the screen outside the frame's bounding box, so red
        // in them means the fill found a gap where an arc meets a line.
        EXPECT_EQ(count_colour(0, 0, 639, 99, gfx::RED) + count_colour(0, 201, 639, 479, gfx::RED) +
                      count_colour(0, 100, 99, 200, gfx::RED) +
                      count_colour(301, 100, 639, 200, gfx::RED),
                  0)
            << "radius " << r << " leaks";
        EXPECT_EQ(pixel_at(100, 150), gfx::WHITE) << r;
        EXPECT_EQ(pixel_at(200, 100), gfx::WHITE) << r;
        // The box's corner pixel lies outside the arc, so it must be neither outline nor fill.
        EXPECT_EQ(pixel_at(100, 100), 0) << "rounded corner, radius " << r;
    }
}

}  // namespace
