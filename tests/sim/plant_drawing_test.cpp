// The plant and the trial screen drawn into the framebuffer through the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/testing.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/keyboard.h"
#include "sim/main_menu.h"
#include "sim/plant.h"
#include "sim/quantity_field.h"
#include "sim/screen.h"
#include "sim/trial_screen.h"
#include "tests/support/scratch_folder.h"
#include "toolkit/graphics/logical.h"

namespace {

// Draws plants, the number field and whole trials through the headless backend, then checks the
// pixels and ticks they leave. Each test calls start first, which lays the key script and opens
// the screen, since the helpers read the framebuffer it sets up. Expectations are written in
// logical cells and pass through to_device_points before a pixel is read. Timing tests compare
// clock readings taken around a drawing call, and TearDown closes the screen and removes the
// folder.
class SimScreen : public ::testing::Test {
protected:
    // Starts the headless platform with the given keys and opens the 640 x 480 screen.
    void start(const std::string &keys = "") {
        dir_ = test_support::fresh_folder(
            "verdanto-sim-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // The script and the variables must be in place before platform_start, and the old
        // platform state is dropped first so that an earlier test in the same process leaves
        // nothing behind.
        std::ofstream(dir_ / "keys.txt") << keys << "\n";
        setenv("VERDANTO_BACKEND", "headless", 1);
        setenv("VERDANTO_KEYS", (dir_ / "keys.txt").c_str(), 1);
        // Cleared so that values from the caller's environment cannot steer the run.
        unsetenv("VERDANTO_EVENTS");
        unsetenv("VERDANTO_ADAPTER");
        dos::platform_reset_for_tests();
        dos::platform_start(dos::program_kind::graphics);
        open_simulation_screen();
    }
    void TearDown() override {
        // The screen is closed while the platform still stands. The tests that change into dir_
        // have gone back by now, so the folder can be removed.
        gfx::closegraph();
        dos::platform_reset_for_tests();
        std::filesystem::remove_all(dir_);
    }

    // The colour of the last device pixel of a logical cell (every pixel of a cell is drawn
    // alike by cell_bar).
    static unsigned cell(int16_t x, int16_t y) {
        // to_device_points converts in place, so p holds logical cells before the call and device
        // pixels after it.
        point p{x, y};
        to_device_points(&p, 1);
        return gfx::getpixel(p.x, p.y);
    }
    // The cells of one row, from x1 to x2, as a string of colour digits.
    static std::string row(int16_t y, int16_t x1, int16_t x2) {
        std::string s;
        // One digit per cell works for colours 0 to 9; colour 10 would show as ':'.
        for (int16_t x = x1; x <= x2; ++x) s += static_cast<char>('0' + cell(x, y));
        return s;
    }
    // The device bounds of what is not colour 0 inside a logical rectangle.
    struct bounds {
        // Starts inside out, so the first pixel found sets all four sides. If nothing is drawn,
        // right stays -1, which the tests use as the sign of an empty rectangle.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    };
    // Both corners convert to the last pixel of their cell and are included. The first row and
    // column of cells therefore count only with their last pixel, while the cells after them count
    // whole.
    static bounds drawn_in(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        point p[2] = {{x1, y1}, {x2, y2}};
        to_device_points(p, 2);
        bounds b;
        for (int y = p[0].y; y <= p[1].y; ++y)
            for (int x = p[0].x; x <= p[1].x; ++x)
                if (gfx::getpixel(x, y) != 0) {
                    b.left = std::min(b.left, x), b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
                }
        return b;
    }
    // Gives the last device row of a logical row; the x of the point plays no part.
    static int device_y(int16_t y) {
        point p{0, y};
        to_device_points(&p, 1);
        return p.y;
    }
    static int device_x(int16_t x) {
        point p{x, 0};
        to_device_points(&p, 1);
        return p.x;
    }

    std::filesystem::path dir_;
};

TEST_F(SimScreen, CellBarsTileTheDeviceWithoutGapsOrOverlap) {
    start();
    gfx::setfillstyle(gfx::SOLID_FILL, 1);
    cell_bar(10, 10, 10, 10);
    gfx::setfillstyle(gfx::SOLID_FILL, 2);
    cell_bar(11, 10, 11, 10);
    // The last pixel of cell 9 plus one is the first pixel of cell 10, so these points test both
    // edges of each bar: a gap would leave 0 between them, an overlap the wrong colour.
    point a[3] = {{9, 9}, {10, 10}, {11, 10}};
    to_device_points(a, 3);
    EXPECT_EQ(gfx::getpixel(a[0].x, a[1].y), 0u) << "the cell before is untouched";
    EXPECT_EQ(gfx::getpixel(a[0].x + 1, a[0].y + 1), 1u);
    EXPECT_EQ(gfx::getpixel(a[1].x, a[1].y), 1u);
    EXPECT_EQ(gfx::getpixel(a[1].x + 1, a[1].y), 2u);
    EXPECT_EQ(gfx::getpixel(a[2].x, a[2].y), 2u);
}

TEST_F(SimScreen, FinishedLeafPairAndAThreeRowTopSegment) {
    start();
    // A stem row stands for 0.05, so 0.65 / 0.05 = 13 rows. The string below starts at cell 55, so
    // its last three digits are the stem, cells 70 to 72.
    grow_stem(0.65);  // 13 rows: one segment of ten and a top segment of three

    // Left cells 55..72 of each row of the finished pair (segment rows 1..10 stand at
    // 169..160), mirrored on the right about x = 71.
    const char *finished[10] = {
        "000000000000000111",  // row 1: the stem alone
        "001110000000000111",  // cells 57..59
        "011111100000000111",  // 56..61
        "001111111000000111",  // 57..63
        "000111111100000111",  // 58..64
        "000011111110000111",  // 59..65
        "000000111111000111",  // 61..66
        "000000001111100111",  // 63..67
        "000000000011110111",  // 65..68
        "000000000000111111",  // 67..69
    };
    for (int j = 1; j <= 10; ++j) {
        int16_t y = static_cast<int16_t>(170 - j);
        EXPECT_EQ(row(y, 55, 72), finished[j - 1]) << "left side of row " << j;
        // Cells 70 to 87 mirror 72 to 55 about 71 (71 - 16 = 55, 71 + 16 = 87), so the string read
        // backwards must equal the left side.
        std::string right = row(y, 70, 87);
        EXPECT_EQ(std::string(right.rbegin(), right.rend()), finished[j - 1])
            << "right side of row " << j;
    }
    // The top segment shows the leaf pair of step 3.
    EXPECT_EQ(row(159, 64, 78), "000000111000000");
    // Counting from cell 64, the leaves are at 66..67 and 75..76, with the stem at 70..72 between
    // them.
    EXPECT_EQ(row(158, 64, 78), "001100111001100");
    EXPECT_EQ(row(157, 64, 78), "000111111111000");
    EXPECT_EQ(row(156, 64, 78), "000000000000000") << "13 rows and no more";
    EXPECT_EQ(row(170, 69, 73), "01110") << "the base row";
}

TEST_F(SimScreen, FlowerHeadIsCentredAboveTheStem) {
    start();
    draw_plant(7.0);  // stem of 118 rows, head centred on (71, 45)
    // The stem's top row is 170 - 118 = 52, so colour 3 here shows that the disc is painted over
    // the stem. The centre is seven rows higher, at 45, and the petals reach 15 cells from it.
    EXPECT_EQ(cell(71, 52), 3u) << "the lowest row of the disc";
    for (auto [x, y] : {std::pair{71, 30}, {86, 45}, {71, 60}, {56, 45}})
        EXPECT_EQ(cell(static_cast<int16_t>(x), static_cast<int16_t>(y)), 3u)
            << "petal tip " << x << "," << y;
    // The bottom is not compared, because the stem goes on below the head and would always set it.
    bounds head = drawn_in(54, 0, 88, 62);
    EXPECT_EQ(head.top, device_y(30)) << "the tip of petal 0";
    EXPECT_EQ(head.left, device_x(56)) << "the tip of petal 12";
    EXPECT_EQ(head.right, device_x(86)) << "the tip of petal 4";
}

TEST_F(SimScreen, TallestPlantStaysInsideItsColumn) {
    start();
    draw_plant(7.8775);
    bounds all = drawn_in(0, 0, 319, 199);
    EXPECT_EQ(all.top, device_y(12)) << "petal tips at row 12 at the highest";
    // The last pixel of cell 55 plus one is the first pixel of cell 56, so the whole cell of the
    // left petal tip is allowed.
    EXPECT_GE(all.left, device_x(56 - 1) + 1);
    EXPECT_LE(all.right, device_x(86));
    // With the tips at row 12 the centre is at 27 and the lowest petal ends at 42, so row 43 is
    // the first where the stem shows again.
    EXPECT_EQ(cell(71, 43), 1u) << "the stem runs up under the head";
}

TEST_F(SimScreen, WiltedPlantLeavesTheColumnEmptyAfterFivePhases) {
    start();
    dos::clock_t t0 = dos::clock();
    draw_plant(0.5);
    dos::clock_t elapsed = dos::clock() - t0;
    // Goes down to row 171 so that the base row at 170 must be gone too.
    bounds left = drawn_in(54, 0, 88, 171);
    EXPECT_EQ(left.right, -1) << "something is left in the column";
    EXPECT_EQ(elapsed, 20 + 5 * 10) << "20 stem rows of a tick and five phases of ten ticks";
}

// The tick of every clock read, and whether the framebuffer changed since the read before.
struct clock_read {
    long tick;
    bool after_drawing;
};
// The observer is a plain function without captures, so its readings are gathered at namespace
// scope and must be reset before each use.
std::vector<clock_read> clock_reads;
uint64_t generation_seen = 0;

void note_clock_read(long tick) {
    uint64_t generation = gfx::framebuffer().generation;
    clock_reads.push_back({tick, generation != generation_seen});
    generation_seen = generation;
}

TEST_F(SimScreen, EachWiltingPhaseLastsTenTicks) {
    start();
    grow_stem(1.0);
    // Reset after grow_stem, so that neither its clock reads nor its drawing count as part of the
    // wilting.
    clock_reads.clear();
    generation_seen = gfx::framebuffer().generation;
    dos::set_clock_observer_for_tests(note_clock_read);
    draw_wilted_plant();
    dos::set_clock_observer_for_tests(nullptr);
    // The waits are the stretches between drawings: the first from the start, then one after
    // each of the four phases that draw before their wait, each from the reading just before
    // the drawing.
    std::vector<long> drawn_at = {clock_reads.front().tick};
    // A changed framebuffer at read i means the drawing fell between i - 1 and i, so the wait
    // before it ended at i - 1. Starting at 1 keeps that index valid. From a start at tick T the
    // moments are T, T + 10 and so on to T + 50.
    for (std::size_t i = 1; i < clock_reads.size(); ++i)
        if (clock_reads[i].after_drawing) drawn_at.push_back(clock_reads[i - 1].tick);
    drawn_at.push_back(clock_reads.back().tick);
    ASSERT_EQ(drawn_at.size(), 6u) << "five waits between six moments";
    for (std::size_t i = 1; i < drawn_at.size(); ++i)
        EXPECT_EQ(drawn_at[i] - drawn_at[i - 1], 10) << "wait " << i;
}

TEST_F(SimScreen, StemRowsTakeATickEach) {
    start();
    dos::clock_t t0 = dos::clock();
    // 5.9 / 0.05 = 118, one tick for each row.
    grow_stem(5.9);  // the stem of a 7 m plant: 118 rows
    EXPECT_EQ(dos::clock() - t0, 118);
}

TEST_F(SimScreen, PausesLastTheirTicks) {
    start();
    // At about 18.2 ticks a second, 0.6 s is 10.92 ticks and 0.4 s is 7.28, and both come out as
    // the next whole tick.
    for (auto [seconds, ticks] : {std::pair{0.6, 11L}, {0.4, 8L}}) {
        dos::clock_t t0 = dos::clock();
        pause_seconds(seconds);
        EXPECT_EQ(dos::clock() - t0, ticks) << seconds << " s";
    }
}

TEST_F(SimScreen, NumberFieldShowsAndHidesItsCursor) {
    // The second full stop is dropped, the two Backspaces take away 5 and the first full stop, and
    // 12 then accepts a new full stop and 7.
    start("1 2 . 5 . Backspace Backspace . 7 Enter");
    lg_set_colour(3);
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    char text[8];
    read_number_field(text, 225, 67, 7);
    EXPECT_STREQ(text, "12.7");
    point extent{};
    lg_text_extent(text, &extent);
    // Both corners share one logical row, so only the last device row of it is searched, from just
    // behind the measured text.
    bounds cursor =
        drawn_in(static_cast<int16_t>(226 + extent.x), static_cast<int16_t>(68 + extent.y),
                 static_cast<int16_t>(240 + extent.x), static_cast<int16_t>(68 + extent.y));
    EXPECT_EQ(cursor.right, -1) << "the cursor bar is hidden once the key is handled";
    // Makes sure the empty cursor area is not merely the result of nothing having been drawn.
    EXPECT_NE(drawn_in(225, 67, 260, 80).right, -1) << "the text is drawn";
}

TEST_F(SimScreen, RecordMarksRiseWithEachNewRecord) {
    // Two trials: 70, .2, 0 gives 7.807 and S asks for another; 71, .17 and an empty Enter gives
    // 7.8775 and N ends the problem.
    start("\"70\" Enter \".2\" Enter \"0\" Enter S \"71\" Enter \".17\" Enter Enter N");
    auto old = std::filesystem::current_path();
    // The history file is opened by a relative name, so the test moves into its own folder first.
    std::filesystem::current_path(dir_);
    open_history_file();
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 2);
    problem_choice() = 3;
    run_problem(main_menu_items);
    close_history_file();
    auto history_size = std::filesystem::file_size(dir_ / edition().history_file);
    std::filesystem::current_path(old);

    EXPECT_EQ(row(15, 42, 50), "033333330") << "the starting record 7.76";
    EXPECT_EQ(row(14, 42, 50), "033333330") << "7.807";
    EXPECT_EQ(row(13, 43, 49), "0000000");
    // Each mark stands at the row its plant's petal tips reach: 7.8775 reaches row 12, and row 13
    // stays empty because no record fell there.
    EXPECT_EQ(row(12, 42, 50), "033333330") << "7.8775";
    EXPECT_STREQ(aluno.ingr_C, "0") << "Enter repeats the previous entry";
    EXPECT_STREQ(aluno.pontuacao, "7.877m");
    EXPECT_EQ(history_size, 2 * edition().record_size);
}

// With a constant time, a seed that is ignored and a constant draw, the problem is the same on
// every run.
std::time_t fixed_seconds() { return 1000; }
void no_seed(uint32_t) {}
uint32_t draws_four() { return 3; }  // 3 % 6 + 1

TEST_F(SimScreen, RandomProblemClosesWithAScreenNamingIt) {
    // Three empty quantities and N end the only trial; q does not leave the closing screen, Space
    // does.
    start("Enter Enter Enter N q Space");
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    open_history_file();
    set_random_source(fixed_seconds, no_seed, draws_four);
    problem_choice() = 0;
    run_problem(main_menu_items);
    set_random_source(nullptr, nullptr, nullptr);
    close_history_file();
    std::filesystem::current_path(old);

    // Copied before cleardevice, because the expected screen is drawn into the same framebuffer.
    std::vector<uint8_t> shown;
    for (int y = 0; y <= gfx::getmaxy(); ++y)
        for (int x = 0; x <= gfx::getmaxx(); ++x)
            shown.push_back(static_cast<uint8_t>(gfx::getpixel(x, y)));
    gfx::cleardevice();
    lg_set_colour(3);
    lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25);
    lg_outtextxy(0, 20, "Fim do problema do VERDANTO 4");
    // \x87 is the c with cedilla in code page 437. The escape ends there because the o behind it
    // is no hexadecimal digit.
    lg_outtextxy(0, 40, "Barra de Espa\x87os para o menu");
    std::size_t differing = 0;
    // i runs on across rows, so this loop must visit the pixels in the order in which they were
    // copied.
    for (int y = 0, i = 0; y <= gfx::getmaxy(); ++y)
        for (int x = 0; x <= gfx::getmaxx(); ++x, ++i) differing += shown[i] != gfx::getpixel(x, y);
    EXPECT_EQ(differing, 0u) << "the closing screen holds the two lines and nothing else";
}

}  // namespace
