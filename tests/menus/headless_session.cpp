/*
 * Runs a test's menus against scripted keys and checks what they draw. Starting a session writes
 * the keys to a file named after the running test and opens the screen; ending it closes graphics,
 * resets the platform and returns the recorded events. Coordinate conversion and region checks
 * belong between the two, while the screen is open.
 */
#include "headless_session.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/dos/testing.h"
#include "platform/graphics/graphics.h"
#include "sim/screen.h"
#include "tests/support/headless_start.h"

namespace {

std::filesystem::path session_file(const char *suffix) {
    // There is a current test only while one is running, so sessions cannot be started outside a
    // test.
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    return std::filesystem::path(testing::TempDir()) / name;
}

}  // namespace

std::string session_file_path(const char *suffix) { return session_file(suffix).string(); }

void start_headless_session(const std::string &keys) {
    setenv("VERDANTO_ADAPTER", "vga", 1);
    test_support::start_headless(dos::program_kind::graphics, keys + "\n", session_file(".keys"),
                                 session_file(".events"));
    open_simulation_screen();
}

std::vector<test_support::event> end_headless_session() {
    gfx::closegraph();
    dos::platform_reset_for_tests();
    return test_support::read_events(session_file(".events"));
}

point device_point(int16_t x, int16_t y) {
    point p{x, y};
    to_device_points(&p, 1);
    return p;
}

bool region_shows_text(int x0, int y0, int x1, int y1, int tx, int ty, const char *text,
                       int colour) {
    // Saved row by row before the region is cleared; the loop below walks it in the same order.
    std::vector<unsigned> seen;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) seen.push_back(gfx::getpixel(x, y));

    // Draw the expected text alone, clipped to the region, and compare.
    gfx::viewporttype whole;
    gfx::getviewsettings(&whole);
    int saved_colour = gfx::getcolor();
    gfx::setviewport(x0, y0, x1, y1, 1);
    gfx::clearviewport();
    // Drawing is now relative to the viewport's corner, hence the subtraction of x0 and y0.
    gfx::setcolor(colour);
    gfx::outtextxy(tx - x0, ty - y0, text);
    bool same = true;
    std::size_t i = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++i) {
            // A mismatch does not end the loop, because the remaining pixels must still be put
            // back.
            if (gfx::getpixel(x - x0, y - y0) != seen[i]) same = false;
            gfx::putpixel(x - x0, y - y0, static_cast<int>(seen[i]));
        }
    gfx::setviewport(whole.left, whole.top, whole.right, whole.bottom, whole.clip);
    gfx::setcolor(saved_colour);
    return same;
}
