// The page markup: the state each command leaves, where text lines are drawn, and how a page
// and the page sequence end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/pages/pages_fixture.h"
#include "toolkit/pages/data_file_check.h"
#include "toolkit/pages/page_markup.h"
#include "toolkit/pages/picture.h"

namespace {

using namespace pages_test;

// A picture of one row of colour 2 across the top.
std::string one_row_picture() {
    // The lengths are given because the strings hold zero bytes, at which a plain literal would
    // end. Numbers are stored low byte first: 66 and 34 for the size, then one run of colour 2 and
    // length 66, which is exactly one row.
    return std::string("\x42\x00\x22\x00", 4) + std::string("\x02\x00\x42\x00", 4);
}

class PageMarkup : public ::testing::Test {
protected:
    void SetUp() override {
        start_headless();
        open_adapter("vga");
        // Written before each test because a #PICTURE command whose file is missing ends the
        // program.
        folder.write("LINHA.IMG", one_row_picture());
    }
    void TearDown() override { dos::platform_reset_for_tests(); }

    // What a text drawn directly by the library in the given grid looks like.
    static screen reference(const char *text, int x, int y, int justify, int16_t columns,
                            int16_t rows, int colour) {
        // Clears the screen and leaves its own text style and colour set, so a caller must grab
        // the screen it wants to compare before calling this.
        gfx::cleardevice();
        gfx::settextjustify(justify, gfx::TOP_TEXT);
        lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, columns, rows);
        gfx::setcolor(colour);
        gfx::outtextxy(x, y, text);
        return grab_screen();
    }
    scratch_folder folder;
};

// A line of markup and the state expected once it has been carried out. The state runs on from row
// to row, so the order of the rows matters.
struct worked_line {
    const char *line;
    int16_t y, alignment, size, colour, step;
};

TEST_F(PageMarkup, TheWorkedPageLineByLine) {
    page_state state = begin_page();
    const int16_t u = state.unit;
    // Measured now, while the style set by begin_page holds; the large line further down changes
    // what textwidth gives.
    const int16_t w = static_cast<int16_t>(gfx::textwidth("M"));
    ASSERT_GT(u, 0);
    EXPECT_EQ(state.y, 0);
    EXPECT_EQ(state.step, u);
    EXPECT_EQ(state.margin, w);
    EXPECT_EQ(state.colour, 1);

    // #LS counts in eighths of the unit, so 12 means one and a half units: a unit of 16 would give
    // a step of 24.
    const int16_t wide = static_cast<int16_t>(12 * u / 8);
    // A large line takes two steps, so "Crescimento" moves y from 2u to 4u, while a small one
    // moves it by one, from 5u to 6u. An empty line moves y as well, but #PICTURE leaves it alone.
    // #NEWPAGE sets y back to 0 and keeps the step chosen by #LS.
    const worked_line lines[] = {
        {"#POS 2\n", int16_t(2 * u), 0, 1, 1, u},
        {"#CENTRED\n", int16_t(2 * u), 1, 1, 1, u},
        {"#LARGE\n", int16_t(2 * u), 1, 2, 1, u},
        {"#COLOUR 3\n", int16_t(2 * u), 1, 2, 3, u},
        {"Crescimento\n", int16_t(4 * u), 1, 2, 3, u},
        {"#SMALL\n", int16_t(4 * u), 1, 1, 3, u},
        {"#LEFT\n", int16_t(4 * u), 0, 1, 3, u},
        {"#COLOUR 1\n", int16_t(4 * u), 0, 1, 1, u},
        {"#SPACE 1\n", int16_t(5 * u), 0, 1, 1, u},
        {"Uma linha\n", int16_t(6 * u), 0, 1, 1, u},
        {"#LS 12\n", int16_t(6 * u), 0, 1, 1, wide},
        {"Outra linha\n", int16_t(6 * u + wide), 0, 1, 1, wide},
        {"\n", int16_t(6 * u + 2 * wide), 0, 1, 1, wide},
        {"#PICTURE LINHA.IMG 200 80\n", int16_t(6 * u + 2 * wide), 0, 1, 1, wide},
        {"#NEWPAGE\n", 0, 0, 1, 1, wide},
    };
    int16_t page_end = 0;
    for (const worked_line &l : lines) {
        const int16_t y_before = state.y;
        // Null for commands and for the empty line, which have no text to compare with a
        // reference.
        const char *text = l.line[0] == '#' || l.line[0] == '\n' ? nullptr : l.line;
        // The extra line shows that the returned pointer stands just behind the newline; without
        // it the line would be the last one and the result null.
        std::string input = std::string(l.line) + "rest\n";
        gfx::cleardevice();
        const char *next = l.line[0] == '#' ? run_page_command(input.c_str(), &state, &page_end)
                                            : draw_text_line(input.c_str(), &state);
        ASSERT_NE(next, nullptr) << l.line;
        EXPECT_STREQ(next, "rest\n") << l.line;
        EXPECT_EQ(state.y, l.y) << l.line;
        EXPECT_EQ(state.alignment, l.alignment) << l.line;
        EXPECT_EQ(state.size, l.size) << l.line;
        EXPECT_EQ(state.colour, l.colour) << l.line;
        EXPECT_EQ(state.step, l.step) << l.line;
        // The flag is not cleared between rows, which works because #NEWPAGE is the last of them.
        EXPECT_EQ(page_end, std::strcmp(l.line, "#NEWPAGE\n") == 0 ? 1 : 0) << l.line;

        if (text != nullptr) {
            // Top at y - 2: centred on the screen in the 20 x 12 grid, or at the margin in 40 x 25.
            std::string shown(text, std::strlen(text) - 1);
            // Has to come before reference(), which clears the screen.
            screen drawn = grab_screen();
            screen expected =
                state.alignment == 1
                    ? reference(shown.c_str(), device_max_x() / 2, y_before - 2, gfx::CENTER_TEXT,
                                20, 12, 3)
                    : reference(shown.c_str(), w, y_before - 2, gfx::LEFT_TEXT, 40, 25, 1);
            EXPECT_EQ(drawn, expected) << l.line;
        }
        if (std::strncmp(l.line, "#PICTURE", 8) == 0) {
            // On this 640 x 480 screen the logical point 200, 80 becomes 400, 192. Pixels are
            // doubled, so the row covers 400 to 531 across, and its top lies 6 lines lower, at
            // 198, because the picture is centred in its logical height.
            point corner{200, 80};
            to_device_points(&corner, 1);
            pixel_box row = box_of(2);
            EXPECT_EQ(row.left, corner.x);
            EXPECT_EQ(row.right, corner.x + 2 * picture_width - 1);
            EXPECT_EQ(row.top, corner.y + 6);
        }
    }
}

TEST_F(PageMarkup, IndentMeasuresMInTheStyleOfTheLastLineDrawn) {
    page_state state = begin_page();
    int16_t page_end = 0;
    run_page_command("#INDENT 2\n", &state, &page_end);
    const int16_t small_margin = state.margin;
    EXPECT_EQ(small_margin, 2 * gfx::textwidth("M"));

    run_page_command("#LARGE\n", &state, &page_end);
    run_page_command("#INDENT 2\n", &state, &page_end);
    // #LARGE just records the size; the library's text style changes when a line is drawn, and
    // #INDENT measures with that style.
    EXPECT_EQ(state.margin, small_margin) << "no large line drawn yet";
    draw_text_line("Grande\n", &state);
    run_page_command("#INDENT 2\n", &state, &page_end);
    // M in the 20 column grid is about twice as wide as in the 40 column one; the tolerance allows
    // for rounding to whole pixels.
    EXPECT_NEAR(state.margin, 2 * small_margin, 2);
}

TEST_F(PageMarkup, NumbersAreCutTo16BitsAfterEachOperation) {
    page_state state = begin_page();
    const int16_t u = state.unit;
    int16_t page_end = 0;
    run_page_command("#POS 3000\n", &state, &page_end);
    // With a unit of 19, for example, 3000 * 19 = 57000 is kept as -8536.
    EXPECT_EQ(state.y, static_cast<int16_t>(3000 * u));
    run_page_command("#LS 4000\n", &state, &page_end);
    // The product is cut before the division, and the order shows: with a unit of 19, 76000
    // becomes 10464 and the step 1308, where dividing first would give 9500.
    EXPECT_EQ(state.step, static_cast<int16_t>(static_cast<int16_t>(4000 * u) / 8));
    run_page_command("#POS 70000\n", &state, &page_end);  // 70000 is 4464 in 16 bits
    EXPECT_EQ(state.y, static_cast<int16_t>(4464 * u));
    run_page_command("#POS\n", &state, &page_end);  // a missing number is 0
    EXPECT_EQ(state.y, 0);
    // Starts from the 0 left by the line before and uses the step left by #LS 4000; a negative
    // count moves y up.
    run_page_command("#SPACE -2\n", &state, &page_end);
    EXPECT_EQ(state.y, static_cast<int16_t>(-2 * state.step));
}

TEST_F(PageMarkup, UnknownAndMisspelledCommandsDoNothing) {
    for (const char *line :
         {"#pos 5\n", "# POS 5\n", "#POS5\n", "#CENTER\n", "#\n", "#colour 3\n"}) {
        // A fresh state for each line, so that one misread command cannot hide behind another.
        page_state state = begin_page();
        const page_state before = state;
        int16_t page_end = 0;
        gfx::cleardevice();
        std::string input = std::string(line) + "rest\n";
        // The line is skipped as a command, not drawn as text, and reading goes on behind it.
        EXPECT_STREQ(run_page_command(input.c_str(), &state, &page_end), "rest\n") << line;
        EXPECT_EQ(std::memcmp(&state, &before, sizeof state), 0) << line;
        EXPECT_EQ(page_end, 0) << line;
        EXPECT_TRUE(screen_is_blank()) << line;
    }
}

TEST_F(PageMarkup, PagesEndAtNewpageAndTheSequenceAtEndOrTheLastLine) {
    // A named array, because the next check compares addresses: the result must point into this
    // very text.
    const char two_pages[] = "Um\n#NEWPAGE\nDois\n";
    EXPECT_EQ(render_page(two_pages), std::strstr(two_pages, "Dois"));
    EXPECT_EQ(render_page("Um\nDois\n"), nullptr);  // no page mark: one page

    // Nothing after "#END" is drawn.
    gfx::cleardevice();
    EXPECT_EQ(render_page("Um\n#END\nDois\n#NEWPAGE\nTres\n"), nullptr);
    screen until_end = grab_screen();
    gfx::cleardevice();
    render_page("Um\n");
    EXPECT_EQ(until_end, grab_screen());

    // A command on the text's last line is carried out, and the sequence ends there.
    gfx::cleardevice();
    EXPECT_EQ(render_page("Um\n#PICTURE LINHA.IMG 0 0"), nullptr);
    EXPECT_FALSE(is_empty(box_of(2)));
    // The newline after the mark is the end of the text, so no further page is announced, even an
    // empty one.
    EXPECT_EQ(render_page("Um\n#NEWPAGE\n"), nullptr);
}

TEST_F(PageMarkup, ALineLongerThan99CharactersIsCut) {
    // 159 characters, of which the 60 behind the limit differ from the rest, so the two screens
    // agree if the cut falls no later than it should.
    const std::string long_line = std::string(99, 'i') + std::string(60, 'W');
    page_state state = begin_page();
    gfx::cleardevice();
    draw_text_line((long_line + "\n").c_str(), &state);
    screen cut = grab_screen();
    state = begin_page();
    gfx::cleardevice();
    draw_text_line((std::string(99, 'i') + "\n").c_str(), &state);
    EXPECT_EQ(cut, grab_screen());

    // A command line too: the number after the 99th character is not read.
    state = begin_page();
    int16_t page_end = 0;
    // "#POS" and 95 blanks fill the 99 characters, so the 7 is the 100th and the command is left
    // with a missing number, which counts as 0.
    run_page_command(("#POS" + std::string(95, ' ') + "7").c_str(), &state, &page_end);
    EXPECT_EQ(state.y, 0);
}

TEST_F(PageMarkup, APictureNameLongerThan29CharactersIsCut) {
    const std::string name(29, 'P');
    // The file bears the 29 character name, while the command gives 32; without the cut the file
    // would not be found and the program would end.
    folder.write(name, one_row_picture());
    page_state state = begin_page();
    int16_t page_end = 0;
    gfx::cleardevice();
    run_page_command(("#PICTURE " + name + "XYZ 10 10\n").c_str(), &state, &page_end);
    EXPECT_FALSE(is_empty(box_of(2)));
}

TEST_F(PageMarkup, APictureWithoutItsFileEndsTheProgram) {
    set_fatal_messages(0, "There is an error in ", "Please reinstall your software");
    for (const char *page : {"#PICTURE NADA.IMG 1 1\n", "#PICTURE\n"}) {
        // The page runs in a child process, so the exit does not take the test program along.
        // Should render_page return, the child leaves with 0 and the check fails. The empty
        // pattern accepts whatever is written to standard error.
        EXPECT_EXIT(
            {
                render_page(page);
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "")
            << page;
    }
}

}  // namespace
