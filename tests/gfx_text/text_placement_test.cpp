// Where text lands: justification in both directions, the current position, colour, line
// style and clipping.
#include <cstddef>
#include <vector>

#include "platform/graphics/graphics.h"
#include "tests/gfx_text/text_fixture.h"

namespace {

// Adds nothing to TextScreen: the name only groups the placement tests.
class TextPlacement : public TextScreen {};

// Two full blocks of the bitmap font at size 2 ink exactly their 32 x 16 text box.
const char blocks[] = "\xdb\xdb";

// A justification and the top-left corner where the blocks drawn at (x, y) must land.
struct justified {
    // left and top are screen positions, not offsets from (x, y).
    int horiz, vert, left, top;
};

// The caller sets font, direction and size first; this changes only the justification and leaves
// the last row's in force. One width and height serve all rows, because justification moves the
// box without resizing it.
template <size_t n>
void expect_boxes(int x, int y, const justified (&rows)[n], int width, int height) {
    for (const justified &r : rows) {
        SCOPED_TRACE(testing::Message() << "justify " << r.horiz << ", " << r.vert);
        gfx::settextjustify(r.horiz, r.vert);
        const ink_box box = draw_and_measure(x, y, blocks);
        EXPECT_EQ(box.left, r.left);
        EXPECT_EQ(box.top, r.top);
        EXPECT_EQ(box.width(), width);
        EXPECT_EQ(box.height(), height);
    }
}

TEST_F(TextPlacement, HorizontalJustificationPlacesTheTextBoxAroundThePoint) {
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 2);
    // Two characters of 8 pixels at size 2 make 32 x 16. The rows below subtract halves and wholes
    // of these measures, so a wrong size stops the test here.
    ASSERT_EQ(gfx::textwidth(blocks), 32);
    ASSERT_EQ(gfx::textheight(blocks), 16);
    const int x = 300, y = 200;
    // With the point at 300, 200, centring starts the box at 300 - 32 / 2 = 284 and right
    // justification at 300 - 32 = 268; bottom justification puts its top at 200 - 16 = 184.
    const justified rows[] = {
        {gfx::LEFT_TEXT, gfx::TOP_TEXT, x, y},
        {gfx::CENTER_TEXT, gfx::TOP_TEXT, x - 16, y},
        {gfx::RIGHT_TEXT, gfx::TOP_TEXT, x - 32, y},
        {gfx::LEFT_TEXT, gfx::CENTER_TEXT, x, y - 8},
        {gfx::LEFT_TEXT, gfx::BOTTOM_TEXT, x, y - 16},
        {gfx::CENTER_TEXT, gfx::CENTER_TEXT, x - 16, y - 8},
        {gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT, x - 32, y - 16},
    };
    expect_boxes(x, y, rows, 32, 16);
}

// Vertical text reads upwards: the text's width runs up the screen, its height across.
TEST_F(TextPlacement, VerticalTextReadsUpwardsAndIsJustifiedOnBothAxes) {
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::VERT_DIR, 2);
    const int x = 300, y = 200;
    // The box is now 16 across and 32 up, so the offsets swap: the centred one starts at 300 - 8 =
    // 292 and 200 - 16 = 184.
    const justified rows[] = {
        {gfx::LEFT_TEXT, gfx::BOTTOM_TEXT, x, y - 32},
        {gfx::CENTER_TEXT, gfx::CENTER_TEXT, x - 8, y - 16},
        {gfx::RIGHT_TEXT, gfx::TOP_TEXT, x - 16, y},
    };
    expect_boxes(x, y, rows, 16, 32);
    // The first letter is at the bottom: "I" then a blank leaves the top half empty.
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::BOTTOM_TEXT);
    // The box spans y - 32 to y. Were the text read downwards, the "I" would ink the upper half,
    // above y - 16.
    const ink_box i_then_blank = draw_and_measure(x, y, "I ");
    EXPECT_GE(i_then_blank.top, y - 16);
}

TEST_F(TextPlacement, StrokedTextIsCentredOnThePoint) {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 8);
    gfx::settextjustify(gfx::CENTER_TEXT, gfx::CENTER_TEXT);
    const ink_box box = draw_and_measure(320, 240, "HOH");
    // Ink leaves out the side bearings that the text's width includes, so its middle may miss the
    // point by a pixel or two.
    EXPECT_NEAR((box.left + box.right) / 2.0, 320, 2);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 240, 2);
    // Left and top: the capitals start at the point.
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    const ink_box corner = draw_and_measure(100, 100, "HOH");
    EXPECT_GE(corner.left, 100);
    EXPECT_LE(corner.left, 100 + gfx::textwidth("H") / 4);  // the letter's own side bearing
    EXPECT_EQ(corner.top, 100);
}

// The ink box that the library reports is the box of the pixels the same text sets, in every
// font, direction, size and justification, relative to the viewport as outtextxy is.
TEST_F(TextPlacement, TheInkBoxIsWhereTheTextLandsInEveryStyle) {
    struct style {
        int font, direction, size, horiz, vert;
    };
    // The rows sample the combinations instead of crossing them all, yet each justification occurs
    // on both axes.
    const style styles[] = {
        {gfx::SMALL_FONT, gfx::HORIZ_DIR, 4, gfx::LEFT_TEXT, gfx::TOP_TEXT},
        {gfx::SMALL_FONT, gfx::HORIZ_DIR, 10, gfx::CENTER_TEXT, gfx::BOTTOM_TEXT},
        {gfx::TRIPLEX_FONT, gfx::HORIZ_DIR, 7, gfx::RIGHT_TEXT, gfx::CENTER_TEXT},
        {gfx::SMALL_FONT, gfx::VERT_DIR, 6, gfx::LEFT_TEXT, gfx::BOTTOM_TEXT},
        {gfx::SMALL_FONT, gfx::VERT_DIR, 9, gfx::RIGHT_TEXT, gfx::TOP_TEXT},
        {gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 3, gfx::CENTER_TEXT, gfx::CENTER_TEXT},
        {gfx::DEFAULT_FONT, gfx::VERT_DIR, 2, gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT},
    };
    const int vp_left = 40, vp_top = 30;
    // An origin away from the screen's corner exposes a viewport offset that is left out or added
    // twice. Clipping is off so that no ink is cut from the measured box.
    gfx::setviewport(vp_left, vp_top, gfx::getmaxx(), gfx::getmaxy(), 0);
    for (const style &s : styles) {
        gfx::settextstyle(s.font, s.direction, s.size);
        gfx::settextjustify(s.horiz, s.vert);
        // The samples include descenders, a full block and blanks. The literal is split before
        // "ES" because a hex escape takes all hex digits that follow it, and E is one.
        for (const char *text : {"mg/l (S/N)",
                                 "OP\x80\x99"
                                 "ES",
                                 "gjpqy_,;", "\xdb", "  "}) {
            SCOPED_TRACE(testing::Message() << "font " << s.font << " dir " << s.direction
                                            << " size " << s.size << ": " << text);
            EXPECT_EQ(reported_ink(250, 200, text), draw_and_measure(250, 200, text));
        }
    }
    EXPECT_TRUE(reported_ink(250, 200, "").empty());
    gfx::setviewport(0, 0, gfx::getmaxx(), gfx::getmaxy(), 1);
}

TEST_F(TextPlacement, DrawingTextKeepsTheCurrentPosition) {
    // The position differs from both the origin and the drawing point, so a reset shows as well as
    // a move.
    gfx::moveto(12, 34);
    for (int font : {gfx::DEFAULT_FONT, gfx::SMALL_FONT})
        for (int direction : {gfx::HORIZ_DIR, gfx::VERT_DIR}) {
            gfx::settextstyle(font, direction, 4);
            gfx::outtextxy(200, 200, "Mg");
        }
    EXPECT_EQ(gfx::getx(), 12);
    EXPECT_EQ(gfx::gety(), 34);
}

TEST_F(TextPlacement, TextIsDrawnInTheCurrentColourWithSolidThinStrokes) {
    for (int font : {gfx::DEFAULT_FONT, gfx::SMALL_FONT}) {
        SCOPED_TRACE(font);
        gfx::settextstyle(font, gfx::HORIZ_DIR, 5);
        gfx::setcolor(gfx::LIGHTRED);
        gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
        const ink_box box = draw_and_measure(50, 50, "Verdanto");
        ASSERT_FALSE(box.empty());
        // Kept as the reference for the second drawing, so it must be taken before the line style
        // changes.
        const std::vector<unsigned char> solid = screen_snapshot();
        long inked = 0;
        for (unsigned char p : solid) inked += p != 0;
        // Equal counts mean that no inked pixel has another colour.
        EXPECT_EQ(count_colour(gfx::LIGHTRED), inked);

        // A dashed, thick style would alter the strokes if text obeyed it; the two screens must
        // match pixel for pixel.
        gfx::setlinestyle(gfx::DASHED_LINE, 0, gfx::THICK_WIDTH);
        draw_and_measure(50, 50, "Verdanto");
        EXPECT_EQ(screen_snapshot(), solid);
    }
}

TEST_F(TextPlacement, TextIsClippedToTheViewportWhenClippingIsOn) {
    const int left = 100, top = 100, right = 299, bottom = 199;
    for (int font : {gfx::DEFAULT_FONT, gfx::SMALL_FONT}) {
        SCOPED_TRACE(font);
        gfx::settextstyle(font, gfx::HORIZ_DIR, 6);
        gfx::setviewport(left, top, right, bottom, 1);
        // The point is relative to the viewport: it falls at 80, 180 on the screen. At size 6 the
        // bitmap text is 25 x 48 = 1200 wide and 48 high, so it crosses the left, right and bottom
        // edges.
        const ink_box clipped = draw_and_measure(-20, 80, "Verdanto cresce muito bem");
        // Some ink must remain, or dropping the whole text would count as clipping it.
        ASSERT_FALSE(clipped.empty());
        EXPECT_GE(clipped.left, left);
        EXPECT_GE(clipped.top, top);
        EXPECT_LE(clipped.right, right);
        EXPECT_LE(clipped.bottom, bottom);

        gfx::setviewport(left, top, right, bottom, 0);
        // The same text without clipping proves that it does reach past both sides, so the bounds
        // above had something to cut.
        const ink_box free = draw_and_measure(-20, 80, "Verdanto cresce muito bem");
        EXPECT_LT(free.left, left);
        EXPECT_GT(free.right, right);
        gfx::setviewport(0, 0, gfx::getmaxx(), gfx::getmaxy(), 1);
    }
}

// Text far outside or across the screen's edges writes only the pixels on the screen.
TEST_F(TextPlacement, TextAcrossOrBeyondTheScreenEdgesStaysOnTheScreen) {
    gfx::setviewport(0, 0, gfx::getmaxx(), gfx::getmaxy(), 0);
    for (int font : {gfx::DEFAULT_FONT, gfx::SMALL_FONT})
        for (int direction : {gfx::HORIZ_DIR, gfx::VERT_DIR}) {
            gfx::settextstyle(font, direction, 10);
            // The far values lie well off the screen, the near ones across or just outside an
            // edge. No pixel is checked here: the calls only have to return.
            for (int x : {-30000, -40, 600, 30000})
                for (int y : {-30000, -40, 460, 30000}) gfx::outtextxy(x, y, "WWWW");
        }
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 10);
    EXPECT_TRUE(draw_and_measure(-30000, 30000, "WWWW").empty());
    // The text starts inside the corner, so its visible part must still be drawn, not dropped with
    // the rest.
    EXPECT_FALSE(draw_and_measure(620, 470, "WWWW").empty());
}

}  // namespace
