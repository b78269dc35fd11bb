// The console's character cells drawn into the framebuffer.
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "tests/gfx_text/text_fixture.h"

namespace {

class CharCells : public TextScreen {};

TEST_F(CharCells, TheCellHeightFollowsTheNumberOfLines) {
    // The heights give 480 / 16 = 30 lines in the mode the fixture opens, then 350 / 14 = 25 and
    // 200 / 8 = 25.
    EXPECT_EQ(gfx::text_cell_height(), 16);
    gfx::setgraphmode(gfx::VGAMED);
    EXPECT_EQ(gfx::text_cell_height(), 14);
    gfx::setgraphmode(gfx::VGALO);
    EXPECT_EQ(gfx::text_cell_height(), 8);
}

// A cell is 8 pixels wide and its face's height high, every pixel fg or bg, nothing around.
TEST_F(CharCells, ACellPaintsItsWholeBoxInForegroundAndBackground) {
    for (int height : {8, 14, 16}) {
        SCOPED_TRACE(height);
        struct sample {
            unsigned char ch;
            long fg;
        };
        // The blank has no foreground and 0xdb fills the whole cell, 128 pixels at height 16. A
        // count of -1 means that only some foreground is required.
        const sample samples[] = {{' ', 0}, {0xdb, 8L * height}, {'A', -1}, {0x87, -1}};
        for (sample s : samples) {
            gfx::cleardevice();
            // The background is blue and not 0 so that screen_ink takes in the whole cell, even
            // for the blank.
            gfx::draw_char_cell(80, 48, s.ch, height, gfx::YELLOW, gfx::BLUE);
            const ink_box box = screen_ink();
            EXPECT_EQ(box.left, 80);
            EXPECT_EQ(box.top, 48);
            EXPECT_EQ(box.width(), 8);
            EXPECT_EQ(box.height(), height);
            const long fg = count_colour(gfx::YELLOW), bg = count_colour(gfx::BLUE);
            EXPECT_EQ(fg + bg, 8L * height);
            if (s.fg >= 0)
                EXPECT_EQ(fg, s.fg);
            else
                EXPECT_GT(fg, 0);
        }
    }
}

TEST_F(CharCells, The8LineCellShowsTheDefaultFont) {
    gfx::cleardevice();
    gfx::draw_char_cell(0, 0, 0x82, 8, gfx::WHITE, gfx::BLACK);
    // The snapshot has to be taken now, because draw_and_measure clears the screen before it
    // draws.
    const std::vector<unsigned char> cell = screen_snapshot();
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 1);
    gfx::setcolor(gfx::WHITE);
    draw_and_measure(0, 0, "\x82");
    EXPECT_EQ(screen_snapshot(), cell);
}

TEST_F(CharCells, CellsUseWholeScreenCoordinatesClippedToTheDevice) {
    gfx::setviewport(200, 100, 400, 300, 1);
    gfx::cleardevice();
    gfx::draw_char_cell(0, 0, 0xdb, 16, gfx::WHITE, gfx::BLACK);
    // The cell is at the device's corner although the viewport starts at (200, 100), where nothing
    // may appear.
    EXPECT_EQ(screen_pixel(0, 0), gfx::WHITE);
    EXPECT_EQ(screen_pixel(7, 15), gfx::WHITE);
    EXPECT_EQ(screen_pixel(200, 100), gfx::BLACK);

    gfx::cleardevice();
    // This cell starts at (636, 474), which leaves 4 columns and 6 rows on the screen. The one at
    // (-4, -10) shows its last 4 columns and 6 rows, and the third none, so 48 pixels are white.
    const int x = gfx::getmaxx() - 3, y = gfx::getmaxy() - 5;
    gfx::draw_char_cell(x, y, 0xdb, 16, gfx::WHITE, gfx::BLACK);
    gfx::draw_char_cell(-4, -10, 0xdb, 16, gfx::WHITE, gfx::BLACK);
    gfx::draw_char_cell(30000, -30000, 0xdb, 16, gfx::WHITE, gfx::BLACK);
    EXPECT_EQ(count_colour(gfx::WHITE), 4 * 6 + 4 * 6);
}

}  // namespace
