// Framed labels and arrow symbols, in device pixels, in the menus' text style.
#include <gtest/gtest.h>

#include "tests/toolkit_graphics/device_fixture.h"

namespace {

// The text and frame colours differ from each other and from the 14 set in SetUp, so each part can
// be measured by its colour and a colour left unrestored is noticed.
constexpr int TEXT_COLOUR = 1;
constexpr int FRAME_COLOUR = 3;

// The letter size is measured after the text style is set, because the expected frames are built
// from it rather than from fixed numbers.
class FramedLabels : public testing::Test {
protected:
    void SetUp() override {
        open_adapter("ega", 2);
        gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
        lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25);
        m_width = gfx::textwidth("M");
        m_height = gfx::textheight("M");
        gfx::setcolor(14);
    }
    int m_width = 0, m_height = 0;
};

TEST_F(FramedLabels, WidthOfEmptyControlAndTextLabels) {
    EXPECT_EQ(label_width(""), 0);
    // The literal is split because a hex escape takes in all hex digits after it, and a, b and c
    // are such digits.
    EXPECT_EQ(label_width("\x07"
                          "abc"),
              m_width)
        << "a control code counts as one letter";
    EXPECT_EQ(label_width("\x19"), m_width);
    const char *accented = "\x90"
                           "xito";  // E acute in code page 437, above 127
    // As a signed char 0x90 is negative; a signed comparison would take it for a control code and
    // count one letter.
    EXPECT_EQ(label_width(accented), gfx::textwidth(accented));
    EXPECT_EQ(label_width("Esc Sair"), gfx::textwidth("Esc Sair"));
}

TEST_F(FramedLabels, EmptyLabelDrawsNothingAndKeepsTheColour) {
    framed_label(100, 300, "", TEXT_COLOUR, FRAME_COLOUR, 2);
    EXPECT_TRUE(screen_is_blank());
    EXPECT_EQ(gfx::getcolor(), 14);
}

// With margin m the frame lies 2m left, m above, m right and 2m below the label. Here m is 2: 100
// - 4 = 96, 300 - 2 = 298, 100 + 2 = 102 and 300 + 4 = 304, the last two plus the letter's size.
TEST_F(FramedLabels, ArrowLabelFrameHasLopsidedMargins) {
    framed_label(100, 300, "\x19", TEXT_COLOUR, FRAME_COLOUR, 2);
    const int h = gfx::textheight("\x19");
    EXPECT_EQ(box_of(FRAME_COLOUR), (pixel_box{96, 298, 102 + m_width, 304 + h}));
    // The arrow is in the text colour, inside its letter cell shifted one pixel left.
    const pixel_box arrow = box_of(TEXT_COLOUR);
    EXPECT_GE(arrow.left, 99);
    EXPECT_LE(arrow.right, 99 + m_width);
    EXPECT_GE(arrow.top, 300);
    EXPECT_LE(arrow.bottom, 300 + m_height);
    // Rules out a mere dot or dash: the symbol must be taller than half a letter.
    EXPECT_GT(arrow.bottom - arrow.top, m_height / 2);
    EXPECT_EQ(gfx::getcolor(), 14) << "colour restored";
}

TEST_F(FramedLabels, TextLabelWithNoMarginTouchesTheText) {
    const char *label = "Enter";
    const int w = gfx::textwidth(label), h = gfx::textheight(label);
    framed_label(200, 100, label, TEXT_COLOUR, FRAME_COLOUR, 0);
    EXPECT_EQ(box_of(FRAME_COLOUR), (pixel_box{200, 100, 200 + w, 100 + h}));
    const pixel_box text = box_of(TEXT_COLOUR);
    EXPECT_GT(text.right, text.left) << "the text is drawn";
}

// The frame takes its width from label_width, one letter for a leading control code, while the
// text is written in full and so runs past the right side.
TEST_F(FramedLabels, ControlCodeLabelIsDrawnWholeAsText) {
    const char *label = "\x07"
                        "Ajuda";
    framed_label(200, 100, label, TEXT_COLOUR, FRAME_COLOUR, 1);
    const int h = gfx::textheight(label);
    EXPECT_EQ(box_of(FRAME_COLOUR), (pixel_box{198, 99, 200 + m_width + 1, 100 + h + 2}));
    EXPECT_GT(box_of(TEXT_COLOUR).right, 200 + m_width + 1) << "the whole text, past the frame";
}

// Codes 24, 25, 26 and 27 put the tip at the middle of the top, bottom, left and right side of the
// letter cell.
TEST_F(FramedLabels, ArrowsPointTheirTipsAndLeaveTheFillAlone) {
    // A fill unlike the defaults, so that a draw_arrow that left its own fill behind would be
    // caught.
    gfx::setfillstyle(gfx::HATCH_FILL, 5);
    const int x = 300, y = 200;
    // The cell starts one pixel left of the x given, and the integer halves are the centre lines
    // on which the tips lie.
    const int x0 = x - 1, cx = x0 + m_width / 2, cy = y + m_height / 2;
    // The shaft ends at the tip, and the current position is left there.
    struct arrow_case {
        int16_t code;
        int tip_x, tip_y;
    } const cases[] = {
        {24, cx, y},
        {25, cx, y + m_height},
        {26, x0, cy},
        {27, x0 + m_width, cy},
    };
    for (const arrow_case &c : cases) {
        gfx::cleardevice();
        draw_arrow(x, y, c.code);
        EXPECT_EQ(gfx::getpixel(c.tip_x, c.tip_y), 14u) << "tip of arrow " << c.code;
        EXPECT_EQ(box_of(), (pixel_box{x0, y, x0 + m_width, y + m_height})) << "arrow " << c.code;
        EXPECT_EQ(gfx::getx(), c.tip_x) << "arrow " << c.code;
        EXPECT_EQ(gfx::gety(), c.tip_y) << "arrow " << c.code;
        gfx::fillsettingstype fill{};
        gfx::getfillsettings(&fill);
        EXPECT_EQ(fill.pattern, gfx::HATCH_FILL);
        EXPECT_EQ(fill.color, 5);
    }
    gfx::cleardevice();
    draw_arrow(x, y, 30);
    EXPECT_TRUE(screen_is_blank()) << "no symbol for other codes";
}

}  // namespace
