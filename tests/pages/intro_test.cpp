// The start check and the introduction pages of the simulation, driven by key scripts on the
// headless backend, and the layout of the shipped page file on several adapters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "page_file_sum.h"
#include "sim/intro.h"
#include "tests/pages/pages_fixture.h"
#include "tests/support/events_file.h"
#include "tests/support/png_reading.h"
#include "toolkit/pages/data_file_check.h"
#include "toolkit/pages/page_file.h"
#include "toolkit/pages/page_lines.h"
#include "toolkit/pages/page_markup.h"
#include "toolkit/pages/picture.h"

namespace {

using namespace pages_test;
using test_support::read_png;
using test_support::rgb_picture;

// Counts the separators that begin a line and adds one for the page before the first. Text,
// #NEWPAGE, text gives 2. The leading line break in the search keeps the word from being counted
// in the middle of a line.
int shipped_page_count() {
    std::string text = read_file(shipped("VERDANTO.CRD"));
    int pages = 1;
    for (std::size_t at = text.find("\n#NEWPAGE"); at != std::string::npos;
         at = text.find("\n#NEWPAGE", at + 1))
        ++pages;
    return pages;
}

// The space at the end lets the next key be appended directly to the script.
std::string snapshot(const std::string &name) {
    return "@snap " + (snapshot_dir() / name).string() + " ";
}

class Intro : public ::testing::Test {
protected:
    void SetUp() override { folder.copy_shipped_data(); }
    void TearDown() override { dos::platform_reset_for_tests(); }

    // The key script and the event log are handed to the headless backend before the adapter is
    // opened. The function returns once the pages are left, so a test can then look at the keys
    // that remain.
    void run_intro(const std::string &keys, const char *file = intro_page_file) {
        start_headless(keys, events);
        open_adapter("vga");
        show_intro_pages(file);
    }
    bool bell_rang() const {
        return test_support::count_events(test_support::read_events(events), "bell") > 0;
    }

    scratch_folder folder;
    // Initialised from folder, so it has to be declared after it: members are built in the order
    // of their declaration.
    fs::path events = folder.path() / "events.txt";
};

TEST_F(Intro, EnterOnTheFirstPageSkipsTheRestAndOtherKeysAreIgnoredSilently) {
    run_intro(snapshot("intro_title.png") + "a Tab F1 Esc Enter x");
    // The x is the last key of the script. Reading it here proves that Enter ended the pages and
    // that the keys before it were used up, no more and no fewer.
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_TRUE(screen_is_blank());
    EXPECT_FALSE(bell_rang());
    EXPECT_EQ(page_file_text(), nullptr) << "the page text is released";
}

TEST_F(Intro, SpacePagesThroughEveryPageOneKeyAPage) {
    const int pages = shipped_page_count();
    // With fewer pages the script would hardly test the paging.
    ASSERT_GE(pages, 4);
    std::string keys = snapshot("intro_page_1.png") + "Space ";
    // Each later page takes one key, the last one too. Four pages give Space, k, k, k, and the x
    // is left over for the check below.
    for (int page = 2; page <= pages; ++page)
        keys += snapshot("intro_page_" + std::to_string(page) + ".png") + "k ";
    run_intro(keys + "x");
    EXPECT_EQ(dos::getch(), 'x');
    EXPECT_TRUE(screen_is_blank());
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(fs::exists(snapshot_dir() / ("intro_page_" + std::to_string(page) + ".png")))
            << page;
}

// Page 2 as the pupil sees it on VGA: the descenders of "g", "p" and "q" go on below the
// baseline of their line, down to the row where the face ends them, and no further.
TEST_F(Intro, PageTwoShowsTheDescendersOfGPAndQBelowTheBaseline) {
    std::string keys = "Space " + snapshot("intro_page_2_descenders.png");
    // One key for page 2 and each page after it, so that the run comes to its end and leaves only
    // the x.
    for (int page = 2; page <= shipped_page_count(); ++page) keys += "k ";
    run_intro(keys + "x");
    EXPECT_EQ(dos::getch(), 'x');
    const rgb_picture page = read_png((snapshot_dir() / "intro_page_2_descenders.png").string());
    // The rows and columns below are VGA pixels and mean nothing on a screen of another width.
    ASSERT_EQ(page.width, 640);
    const uint32_t background = page.at(0, 0);
    // Counts the pixels in one row, both end columns included, that differ from the colour of the
    // top left corner.
    auto ink_in = [&](int row, int left, int right) {
        int ink = 0;
        for (int x = left; x <= right; ++x) ink += page.at(x, row) != background;
        return ink;
    };
    struct descender {
        const char *letter;
        int baseline_row;  // the lowest row of the line's capitals
        int last_row;      // the descender's lowest row
        int left, right;   // the columns of the letter
    };
    const descender descenders[] = {
        {"p of \"Tens uma planta\"", 93, 99, 128, 139},
        {"g of \"ingredientes\"", 93, 99, 300, 312},
        {"q of \"A, B e C, que\"", 121, 127, 129, 139},
        {"g of \"\x85 \xA0gua\"", 121, 127, 290, 301},
        {"q of \"Conforme as quantidades\"", 177, 183, 166, 177},
    };
    // For the first letter, row 93 must hold ink, so must each of the rows 94 to 99, and row 100
    // must be empty between the same columns.
    for (const descender &d : descenders) {
        SCOPED_TRACE(d.letter);
        EXPECT_GT(ink_in(d.baseline_row, d.left, d.right), 0);
        for (int row = d.baseline_row + 1; row <= d.last_row; ++row)
            EXPECT_GT(ink_in(row, d.left, d.right), 0) << "row " << row;
        EXPECT_EQ(ink_in(d.last_row + 1, d.left, d.right), 0) << "row " << d.last_row + 1;
    }
}

TEST_F(Intro, SpaceOnASinglePageWaitsForOneMoreKey) {
    // The file holds a single page, so the Space has no next page to turn to. The k is still taken
    // as the key that leaves it.
    folder.write("UMA.CRD", "#POS 2\nUma p\xA0gina s\xA2\n#END\n");
    run_intro("Space k x", "UMA.CRD");
    EXPECT_EQ(dos::getch(), 'x');
}

TEST_F(Intro, TheShippedPageFilePassesTheStartCheck) {
    start_headless("Enter x", events);
    open_adapter("vga");
    run_start_check_and_intro();
    EXPECT_EQ(dos::getch(), 'x');
    // The start check stores the two texts even when the file is intact, so they can be fetched
    // afterwards.
    EXPECT_STREQ(set_fatal_messages(1, nullptr, nullptr), "There is an error in ");
    EXPECT_STREQ(set_fatal_messages(2, nullptr, nullptr), "Please reinstall your software");
}

TEST_F(Intro, AMissingOrChangedPageFileStopsTheProgramBeforeAnyPage) {
    std::string changed = read_file(shipped("VERDANTO.CRD"));
    // Changes one bit of one byte and leaves the length as it was, so only the checksum can tell
    // the difference.
    changed[changed.size() / 3] ^= 0x20;
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "missing" : "changed by one byte");
        if (missing)
            fs::remove(folder.path() / "VERDANTO.CRD");
        else
            folder.write("VERDANTO.CRD", changed);
        const std::string out = (folder.path() / "stdout.txt").string();
        EXPECT_EXIT(
            {
                std::freopen(out.c_str(), "w", stdout);
                start_headless("Enter Enter", events);
                open_adapter("vga");
                run_start_check_and_intro();
                std::exit(0);
            },
            ::testing::ExitedWithCode(1), "");
        EXPECT_EQ(read_file(out),
                  "\nThere is an error in VERDANTO.CRD\nPlease reinstall your software\n\n");
        const std::vector<test_support::event> log = test_support::read_events(events);
        // No key event means that the program stopped before it waited for the pupil.
        EXPECT_EQ(test_support::count_events(log, "key"), 0) << read_file(events);
        // back() on an empty log is undefined, so the log is checked first.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().name + " " + log.back().fields, "exit 1") << read_file(events);
    }
}

// ---- Layout of the shipped pages ----------------------------------------------------------

struct drawn_box {
    // The text is kept only to name the line in a failure message; the four edges are device
    // pixels.
    std::string text;
    int left, top, right, bottom;
};

// The pixel box of the text line just drawn, measured by drawing it again far from the screen's
// edges with the same style and justification, so nothing of it is clipped away.
drawn_box measure_line(const std::string &text, int anchor_x, int anchor_y, bool centred) {
    // Left-justified text is measured from column 0 and centred text from the middle, so a line
    // that fits the screen's width is drawn whole.
    const int probe_x = centred ? gfx::getmaxx() / 2 : 0;
    const int probe_y = gfx::getmaxy() / 2;
    // The screen is wiped because box_of measures whatever is drawn on it. Nothing drawn earlier
    // survives a measurement.
    gfx::cleardevice();
    gfx::outtextxy(probe_x, probe_y, text.c_str());
    pixel_box b = box_of();
    // The box is moved from the probe point to the real anchor. A left edge of 1 measured from
    // column 0, with a margin of 20, becomes 21. The result may lie outside the screen, which is
    // what the callers test for.
    return {text, b.left - probe_x + anchor_x, b.top - probe_y + anchor_y,
            b.right - probe_x + anchor_x, b.bottom - probe_y + anchor_y};
}

// Lays out one page as render_page does, returning where its visible text lines land and
// where its pictures are placed (logical points); next is where the next page begins.
std::vector<drawn_box> lay_out_page(const char *start, const char **next,
                                    std::vector<point> *pictures) {
    std::vector<drawn_box> boxes;
    page_state state = begin_page();
    int16_t page_end = 0;
    const char *at = start;
    // The page ends when a command sets page_end, or with the text itself.
    while (page_end == 0 && at != nullptr && *at != '\0') {
        char line[page_line_max + 1];
        // The line is copied because at has to stay at the line's start for the calls below that
        // do the real work and return the next line.
        copy_page_line(at, line);
        if (*at == '#') {
            if (std::strncmp(line, "#PICTURE", 8) == 0) {
                char *rest = line;
                // The first two words are the command and one operand before the coordinates; both
                // are passed over to reach x and y.
                next_page_word(&rest);
                next_page_word(&rest);
                // x and y are read in separate statements because each call moves rest on to the
                // following word.
                auto x = static_cast<int16_t>(std::atoi(next_page_word(&rest)));
                auto y = static_cast<int16_t>(std::atoi(next_page_word(&rest)));
                pictures->push_back({x, y});
            }
            // Commands are really carried out, so margin, position and alignment change as they
            // would on the shown page.
            at = run_page_command(at, &state, &page_end);
            continue;
        }
        // The state is saved because draw_text_line moves it on to the next line, while the
        // measurement needs the place and alignment of this one.
        const page_state before = state;
        at = draw_text_line(at, &state);
        // An empty line still had to be drawn, for its effect on the position, but it has no
        // pixels to measure.
        if (line[0] == '\0') continue;
        const bool centred = before.alignment == 1;
        // The anchor lies two pixels above the state's y. A centred line ignores the margin and
        // hangs on the middle of the screen.
        boxes.push_back(measure_line(line, centred ? device_max_x() / 2 : before.margin,
                                     before.y - 2, centred));
    }
    *next = (at != nullptr && *at != '\0') ? at : nullptr;
    return boxes;
}

class ShippedPages : public ::testing::TestWithParam<const char *> {
protected:
    // The data files must be in the folder and the adapter open before the page file is loaded. If
    // loading fails, the test ends here rather than walking a null text.
    void SetUp() override {
        folder.copy_shipped_data();
        start_headless();
        open_adapter(GetParam());
        ASSERT_EQ(show_page_file(intro_page_file, page_load), 1);
    }
    void TearDown() override {
        // Releasing needs no file name, since it acts on the text already loaded.
        show_page_file("", page_release);
        dos::platform_reset_for_tests();
    }
    scratch_folder folder;
};

TEST_P(ShippedPages, EveryPagesTextAndPicturesLieInsideTheScreen) {
    int page = 0;
    for (const char *start = page_file_text(); start != nullptr;) {
        ++page;
        std::vector<point> pictures;
        // The start of the next page replaces start, which becomes null after the last one.
        std::vector<drawn_box> boxes = lay_out_page(start, &start, &pictures);
        EXPECT_FALSE(boxes.empty()) << "page " << page;
        // Text is measured in device pixels and so compared with the adapter's own limits. The
        // pictures further down are in logical points, on a screen of 320 by 200 whatever the
        // adapter.
        for (const drawn_box &b : boxes) {
            EXPECT_GE(b.left, 0) << "page " << page << ": " << b.text;
            EXPECT_GE(b.top, 0) << "page " << page << ": " << b.text;
            EXPECT_LE(b.right, gfx::getmaxx()) << "page " << page << ": " << b.text;
            EXPECT_LE(b.bottom, gfx::getmaxy()) << "page " << page << ": " << b.text;
        }
        for (const point &p : pictures) {
            EXPECT_GE(p.x, 0);
            EXPECT_GE(p.y, 0);
            EXPECT_LE(p.x + picture_width, 320) << "page " << page;
            EXPECT_LE(p.y + picture_height, 200) << "page " << page;
        }
    }
    // Every page must have been visited; a walk that stopped early would otherwise pass with the
    // pages it saw.
    EXPECT_EQ(page, shipped_page_count());
}

// Walks from (x, y) on the frames' screen until it meets a frame pixel or leaves the screen.
bool meets_frame(const screen &frames, int x, int y, int dx, int dy) {
    // The frames were grabbed row by row at the current adapter's size, so a pixel's index is y
    // times the width plus x. The starting pixel itself is not tested, as the walk takes a step
    // first.
    const int width = gfx::getmaxx() + 1, height = gfx::getmaxy() + 1;
    for (x += dx, y += dy; x >= 0 && y >= 0 && x < width && y < height; x += dx, y += dy)
        if (frames[static_cast<std::size_t>(y * width + x)] != 0) return true;
    return false;
}

TEST_P(ShippedPages, TheFirstPagesTextLiesInsideItsFrames) {
    gfx::cleardevice();
    gfx::setcolor(3);
    // The two frames are drawn alone, in logical coordinates, and serve as a map to hold the
    // page's text against.
    lg_rounded_frame(3, 2, 316, 51, 10, 3);
    lg_rounded_frame(3, 58, 316, 155, 10, 3);
    const screen frames = grab_screen();
    gfx::cleardevice();
    // Shows the page file already loaded on a cleared screen, so every pixel that is not
    // background belongs to the text.
    show_page_file("", page_show);
    const screen text = grab_screen();

    const int width = gfx::getmaxx() + 1;
    int outside = 0, drawn = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0) continue;
        ++drawn;
        // Turns the index back into a point: on a screen 640 wide, pixel 1300 is column 20 of row
        // 2.
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        // Inside a frame: not on it, and a frame pixel in each of the four directions.
        bool inside = frames[i] == 0 && meets_frame(frames, x, y, -1, 0) &&
                      meets_frame(frames, x, y, 1, 0) && meets_frame(frames, x, y, 0, -1) &&
                      meets_frame(frames, x, y, 0, 1);
        // Every pixel outside is counted, but only the first five are reported one by one, so a
        // misplaced line does not flood the output.
        if (!inside && ++outside <= 5)
            ADD_FAILURE() << "text pixel outside the frames at " << x << ", " << y;
    }
    // An empty screen has no pixel outside a frame either, so some text must have been drawn.
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(outside, 0);
}

// Runs both layout tests once for each adapter.
INSTANTIATE_TEST_SUITE_P(Adapters, ShippedPages,
                         ::testing::Values("vga", "ega", "cga", "herc", "att400"));

// ---- The page file's letters --------------------------------------------------------------

TEST(ShippedPageFile, AccentedLettersAreCodePage437Bytes) {
    const std::string text = read_file(shipped("VERDANTO.CRD"));
    // The Portuguese letters code page 437 has; nothing else above 127 (no UTF-8 sequences).
    const std::string letters = "\x80\x81\x82\x83\x85\x87\x88\x90\x93\xA0\xA1\xA2\xA3";
    // The cast to unsigned is needed because a plain char above 127 may be negative and would fail
    // the comparison with 0x80. A UTF-8 letter such as 0xC3 0xA7 is caught by its first byte,
    // which is not in the list.
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            EXPECT_NE(letters.find(static_cast<char>(c)), std::string::npos)
                << "byte " << int(c) << " at " << i;
        }
    }
    // The first word is split because the a after \x87 is a hexadecimal digit and would be taken
    // into the escape.
    for (const char *word : {"come\x87"
                             "ar",
                             "ESPA\x80OS", "experi\x88ncia", "tr\x88s", "\x85 \xA0gua", "n\xA3mero",
                             "\xA3ltimo", "\x82 de 7.760 m"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
}

class Glyphs : public ::testing::Test {
protected:
    void SetUp() override {
        start_headless();
        open_adapter("vga");
    }
    void TearDown() override { dos::platform_reset_for_tests(); }

    // The pixels of one character drawn in the pages' base style.
    static screen glyph(const char *ch) {
        // begin_page is called for the text style it sets, and its state is not needed. Each
        // character is drawn at the same point, so two screens can be compared pixel by pixel.
        gfx::cleardevice();
        begin_page();
        gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
        gfx::setcolor(1);
        gfx::outtextxy(100, 100, ch);
        return grab_screen();
    }
};

TEST_F(Glyphs, AccentedLettersAreTheBaseLetterWithItsMark) {
    struct accent_case {
        const char *accented, *base;
        bool mark_below;
    };
    for (const accent_case &c : {accent_case{"\x87", "c", true}, accent_case{"\x80", "C", true},
                                 accent_case{"\x82", "e", false}, accent_case{"\x88", "e", false},
                                 accent_case{"\xA0", "a", false}, accent_case{"\xA3", "u", false},
                                 accent_case{"\x90", "E", false}}) {
        SCOPED_TRACE(c.base);
        const screen base = glyph(c.base);
        // box_of measures the current screen, so it must be called before the next glyph wipes it.
        const pixel_box base_box = box_of();
        const screen accented = glyph(c.accented);
        const pixel_box accented_box = box_of();
        ASSERT_NE(accented, base);
        // The base letter's strokes are all there, at their full height ...
        for (std::size_t i = 0; i < base.size(); ++i)
            ASSERT_TRUE(base[i] == 0 || accented[i] != 0)
                << "a stroke of the base letter is missing";
        // ... and the mark lies below or above them.
        if (c.mark_below) {
            // A cedilla must leave the top edge alone and lower the bottom one; for the other
            // marks it is the reverse.
            EXPECT_EQ(accented_box.top, base_box.top);
            EXPECT_GT(accented_box.bottom, base_box.bottom);
        } else {
            EXPECT_LT(accented_box.top, base_box.top);
            EXPECT_EQ(accented_box.bottom, base_box.bottom);
        }
    }
}

TEST_F(Glyphs, TheLoadedPageKeepsTheFilesCedillaAndDrawsItsGlyph) {
    // Read in text mode, the title line still holds byte 0x87, and drawn as a page it differs
    // from the same line with a plain "c".
    scratch_folder folder;
    folder.copy_shipped_data();
    ASSERT_EQ(show_page_file(intro_page_file, page_load), 1);
    // The text is copied into a string because the page file's own text is released on the next
    // line.
    const std::string text = page_file_text();
    show_page_file("", page_release);
    const std::size_t at = text.find("ENTER para come\x87"
                                     "ar");
    ASSERT_NE(at, std::string::npos);
    const std::string line = text.substr(at, text.find('\n', at) - at);

    // Clears the screen before each page, so the two screens compared differ only by what each
    // text draws.
    auto drawn_as_page = [](const std::string &page_text) {
        gfx::cleardevice();
        render_page(page_text.c_str());
        return grab_screen();
    };
    // Only the cedilla is replaced, and both lines are drawn with the same #POS command, so any
    // difference in the pixels comes from that one letter.
    std::string plain = line;
    plain[plain.find('\x87')] = 'c';
    EXPECT_NE(drawn_as_page("#POS 3\n" + line + "\n"), drawn_as_page("#POS 3\n" + plain + "\n"));
}

}  // namespace
