/*
 * Checks the console through what it leaves behind: character cells of the text screen, bells in
 * the events file, pixels of the framebuffer and captured standard output. Each test calls the
 * fixture's start with its key script before it touches the console, then reads the results back.
 */
#include "tests/dos/headless_fixture.h"

#include "platform/dos/internal.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "tests/support/events_file.h"

namespace {

using test_support::count_events;
using test_support::read_events;

// Rows count from 1 as in gotoxy, but the string counts from 0, so column 33 is index 32.
std::string text_row(int row) {
    auto view = dos::internal::text_screen();
    std::string out;
    for (int c = 0; c < dos::internal::text_columns; ++c)
        out += static_cast<char>(view.cells[(row - 1) * dos::internal::text_columns + c] & 0xFF);
    return out;
}

TEST_F(Headless, ReadLineKeepsTheLimitWithTheBellAndEdits) {
    start("\"abcdef\" Backspace x Enter Up \"ç\" Tab Enter");
    dos::gotoxy(33, 14);
    char line[5];
    // With a limit of 4, e and f are refused with a bell each; Backspace then removes d and x
    // takes its place.
    EXPECT_STREQ(dos::read_line(line, 4), "abcx");
    EXPECT_EQ(count_events(read_events(events), "bell"), 2);
    EXPECT_EQ(text_row(14).substr(32, 5), "abcx ");
    EXPECT_EQ(dos::internal::text_screen().cursor_row, 15);
    // Extended keys and control keys have no place in a line; letters above 127 do.
    EXPECT_STREQ(dos::read_line(line, 4), "\x87");
}

TEST_F(Headless, TextScreenWrapsAndScrollsAndTheBellPrintsNothing) {
    start("");
    dos::gotoxy(1, 24);
    dos::printf("top");
    dos::gotoxy(80, 25);
    // The a fills the last cell, so b wraps and scrolls the screen: top moves from row 24 to 23, a
    // from 25 to 24.
    dos::printf("ab");
    EXPECT_EQ(text_row(23).substr(0, 3), "top");
    EXPECT_EQ(text_row(24)[79], 'a');
    EXPECT_EQ(text_row(25).substr(0, 2), "b ");
    dos::putch(7);
    dos::putchar(7);
    EXPECT_EQ(text_row(25).substr(0, 2), "b ");
    EXPECT_EQ(count_events(read_events(events), "bell"), 2);
    dos::gotoxy(81, 1);  // outside the screen: ignored
    EXPECT_EQ(dos::internal::text_screen().cursor_column, 2);
}

TEST_F(Headless, WhileGraphicsIsOpenTheConsoleDrawsCharacterCells) {
    start("", dos::program_kind::graphics);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, "");
    ASSERT_EQ(gfx::graphresult(), gfx::grOk);
    ASSERT_EQ(gfx::getmaxy(), 479);
    gfx::setfillstyle(gfx::SOLID_FILL, 2);
    // Covers the three 8 by 16 cells printed below: x starts at 32 * 8 = 256, y at 11 * 16 = 176.
    gfx::bar(256, 176, 279, 191);  // an old number showing through
    gfx::setcolor(15);
    dos::gotoxy(33, 12);
    dos::printf("%s", "46 ");
    gfx::framebuffer_view fb = gfx::framebuffer();
    int lit = 0;
    for (int y = 176; y < 192; ++y)
        for (int x = 256; x < 280; ++x) {
            uint8_t p = fb.pixels[y * fb.width + x];
            // A pixel still in colour 2 would mean that the cell's background was not painted.
            EXPECT_TRUE(p == 0 || p == 15) << x << "," << y << " is " << int(p);
            lit += p == 15;
        }
    EXPECT_GT(lit, 20);
    gfx::closegraph();
    // After graphics the console is the terminal's standard output.
    ::testing::internal::CaptureStdout();
    dos::printf("\nThere is an error in %s\n", "VERDANTO.CRD");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nThere is an error in VERDANTO.CRD\n");
}

}  // namespace
