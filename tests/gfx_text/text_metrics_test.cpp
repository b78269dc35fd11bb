// How big text is: the stroked face's sizes and user size, the bitmap font's sizes, and the
// measures that the screens' layouts rely on.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/graphics/graphics.h"
#include "tests/gfx_text/text_fixture.h"

namespace {

const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

class TextMetrics : public TextScreen {};

TEST_F(TextMetrics, Size4IsTheStrokedFaceOwnSize) {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    EXPECT_NEAR(gfx::textheight("M"), 7, 1);
    EXPECT_NEAR(gfx::textwidth("M"), 7, 1.5);
    const double average = double(gfx::textwidth(alphabet)) / std::strlen(alphabet);
    EXPECT_NEAR(average, 6, 1);
    // A capital drawn at this size stands about as high as textheight says.
    EXPECT_NEAR(draw_and_measure(100, 100, "H").height(), gfx::textheight("H"), 1);
}

TEST_F(TextMetrics, HeightBelongsToTheFontAndSizeNotToTheString) {
    struct style {
        int font, size;
    };
    for (style s : {style{gfx::DEFAULT_FONT, 3}, style{gfx::SMALL_FONT, 4},
                    style{gfx::SMALL_FONT, 9}, style{gfx::TRIPLEX_FONT, 6}}) {
        gfx::settextstyle(s.font, gfx::HORIZ_DIR, s.size);
        SCOPED_TRACE(s.font * 100 + s.size);
        EXPECT_GT(gfx::textheight(""), 0);
        EXPECT_EQ(gfx::textheight(""), gfx::textheight("M"));
        EXPECT_EQ(gfx::textheight("gj\x80"), gfx::textheight("M"));
        EXPECT_EQ(gfx::textwidth(""), 0);
    }
}

TEST_F(TextMetrics, StrokedSizeNScalesTheFaceByNOver4) {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    const double h4 = gfx::textheight("M"), w4 = gfx::textwidth(alphabet);
    int previous_height = 0;
    for (int n = 1; n <= 10; ++n) {
        gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, n);
        SCOPED_TRACE(n);
        EXPECT_NEAR(gfx::textheight("M"), h4 * n / 4, 1);
        // Each advance is rounded on its own: at most half a pixel each.
        EXPECT_NEAR(gfx::textwidth(alphabet), w4 * n / 4, std::strlen(alphabet) / 2.0);
        EXPECT_GE(gfx::textheight("M"), previous_height);
        previous_height = gfx::textheight("M");
    }
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 8);
    EXPECT_NEAR(draw_and_measure(100, 100, "H").height(), gfx::textheight("H"), 1);
}

// The score table writes names at size 6 from x 115 before the score at x 510, and the
// announcement at size 8 from x 20 on a 640-pixel screen.
TEST_F(TextMetrics, TheScoreScreensTextsFitWhereTheyAreDrawn) {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 6);
    for (const char *name :
         {"Maria Fernanda Gon\x87"
          "alves da Silva R",
          "JOAQUIM MANUEL DE ALMEIDA FERREIRA ", "            -------               "}) {
        SCOPED_TRACE(name);
        ASSERT_LE(std::strlen(name), 35u);
        EXPECT_LT(115 + gfx::textwidth(name), 510);
    }
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 8);
    const char announcement[] = "O Resultado Entrou Para A Tabela de Scores";
    ASSERT_EQ(std::strlen(announcement), 42u);
    EXPECT_LE(20 + gfx::textwidth(announcement), 640);
    EXPECT_LE(draw_and_measure(20, 430, announcement).right, 639);
}

// Fitting text to a grid scales "M" from its size-4 measures to mx x my with the user size:
// the measures of the scaled "M" are then exactly mx and my, in either direction.
TEST_F(TextMetrics, UserSizeScalesTheSize4MToTheAskedCell) {
    struct cell {
        int mx, my;
    };
    const cell cells[] = {{16, 14}, {16, 23}, {13, 14}, {16, 19}, {16, 32}, {13, 19},
                          {16, 8},  {16, 13}, {13, 8},  {8, 8},   {8, 13},  {6, 8},
                          {18, 14}, {18, 23}, {14, 14}, {32, 38}};
    for (int direction : {gfx::HORIZ_DIR, gfx::VERT_DIR}) {
        for (cell c : cells) {
            SCOPED_TRACE(testing::Message() << c.mx << " x " << c.my << " direction " << direction);
            gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
            const int w = gfx::textwidth("M"), h = gfx::textheight("M");
            gfx::setusercharsize(c.mx, w, c.my, h);
            gfx::settextstyle(gfx::SMALL_FONT, direction, 0);
            EXPECT_EQ(gfx::textwidth("M"), c.mx);
            EXPECT_EQ(gfx::textheight("M"), c.my);
        }
    }
    // Horizontal and vertical factors are independent, and the drawing follows them.
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    gfx::setusercharsize(4 * gfx::textwidth("M"), gfx::textwidth("M"), gfx::textheight("M"),
                         gfx::textheight("M"));
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 0);
    const ink_box wide = draw_and_measure(100, 100, "H");
    EXPECT_GT(wide.width(), 2 * wide.height());
}

TEST_F(TextMetrics, AUserSizeWithAZeroDivisorIsRefused) {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 0);
    gfx::setusercharsize(2, 1, 3, 1);
    const int width = gfx::textwidth("Mg"), height = gfx::textheight("Mg");
    gfx::setusercharsize(5, 0, 5, 0);
    EXPECT_EQ(gfx::textwidth("Mg"), width);
    EXPECT_EQ(gfx::textheight("Mg"), height);
    draw_and_measure(100, 100, "Mg");
}

// Size s of the bitmap font draws each pixel of the 8 x 8 glyph as an s x s block.
TEST_F(TextMetrics, BitmapSizeMultipliesThe8x8Cell) {
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    draw_and_measure(0, 0, "A");
    bool glyph[8][8];
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) glyph[r][c] = screen_pixel(c, r) != 0;

    for (int s : {1, 2, 3, 5, 10}) {
        SCOPED_TRACE(s);
        gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, s);
        EXPECT_EQ(gfx::textheight("A"), 8 * s);
        EXPECT_EQ(gfx::textwidth("AB"), 16 * s);
        draw_and_measure(40, 30, "A");
        int wrong = 0;
        for (int y = 0; y < 8 * s; ++y)
            for (int x = 0; x < 8 * s; ++x)
                wrong += (screen_pixel(40 + x, 30 + y) != 0) != glyph[y / s][x / s];
        EXPECT_EQ(wrong, 0);
    }
    // The bitmap font has no user size: size 0 is its plain cell.
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 0);
    EXPECT_EQ(gfx::textheight("A"), 8);
}

// The default font, horizontal, size 1, left and top.
void expect_defaults() {
    gfx::textsettingstype t;
    gfx::gettextsettings(&t);
    EXPECT_EQ(t.font, gfx::DEFAULT_FONT);
    EXPECT_EQ(t.direction, gfx::HORIZ_DIR);
    EXPECT_EQ(t.charsize, 1);
    EXPECT_EQ(t.horiz, gfx::LEFT_TEXT);
    EXPECT_EQ(t.vert, gfx::TOP_TEXT);
}

TEST_F(TextMetrics, SettingsAreReportedAndAnUnknownFontIsRefused) {
    expect_defaults();

    gfx::settextstyle(gfx::SMALL_FONT, gfx::VERT_DIR, 6);
    gfx::settextjustify(gfx::RIGHT_TEXT, gfx::BOTTOM_TEXT);
    gfx::settextstyle(99, gfx::HORIZ_DIR, 2);
    gfx::settextjustify(7, gfx::TOP_TEXT);
    gfx::textsettingstype t;
    gfx::gettextsettings(&t);
    EXPECT_EQ(t.font, gfx::SMALL_FONT);
    EXPECT_EQ(t.direction, gfx::VERT_DIR);
    EXPECT_EQ(t.charsize, 6);
    EXPECT_EQ(t.horiz, gfx::RIGHT_TEXT);
    EXPECT_EQ(t.vert, gfx::BOTTOM_TEXT);

    // A new graphics start brings back the default font, size 1, left and top.
    gfx::closegraph();
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    expect_defaults();
}

}  // namespace
