#include "headless_session.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/dos/dos.h"
#include "platform/dos/testing.h"
#include "platform/graphics/graphics.h"
#include "sim/screen.h"

namespace {

std::filesystem::path session_file(const char *suffix) {
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + suffix;
    return std::filesystem::path(testing::TempDir()) / name;
}

}  // namespace

std::string session_file_path(const char *suffix) { return session_file(suffix).string(); }

void start_headless_session(const std::string &keys) {
    std::filesystem::path key_file = session_file(".keys");
    std::filesystem::path events_file = session_file(".events");
    std::ofstream(key_file) << keys << "\n";
    std::filesystem::remove(events_file);
    setenv("VERDANTO_BACKEND", "headless", 1);
    setenv("VERDANTO_ADAPTER", "vga", 1);
    setenv("VERDANTO_KEYS", key_file.c_str(), 1);
    setenv("VERDANTO_EVENTS", events_file.c_str(), 1);
    dos::platform_start(dos::program_kind::graphics);
    open_simulation_screen();
}

std::vector<std::string> end_headless_session() {
    gfx::closegraph();
    dos::platform_reset_for_tests();
    std::vector<std::string> lines;
    std::ifstream in(session_file(".events"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int count_events(const std::vector<std::string> &events, const std::string &name) {
    int count = 0;
    for (const std::string &line : events) {
        std::size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, name.size(), name) == 0 &&
            (line.size() == space + 1 + name.size() || line[space + 1 + name.size()] == ' '))
            ++count;
    }
    return count;
}

point device_point(int16_t x, int16_t y) {
    point p{x, y};
    to_device_points(&p, 1);
    return p;
}

bool region_shows_text(int x0, int y0, int x1, int y1, int tx, int ty, const char *text,
                       int colour) {
    std::vector<unsigned> seen;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) seen.push_back(gfx::getpixel(x, y));

    // Draw the expected text alone, clipped to the region, and compare.
    gfx::viewporttype whole;
    gfx::getviewsettings(&whole);
    int saved_colour = gfx::getcolor();
    gfx::setviewport(x0, y0, x1, y1, 1);
    gfx::clearviewport();
    gfx::setcolor(colour);
    gfx::outtextxy(tx - x0, ty - y0, text);
    bool same = true;
    std::size_t i = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x, ++i) {
            if (gfx::getpixel(x - x0, y - y0) != seen[i]) same = false;
            gfx::putpixel(x - x0, y - y0, static_cast<int>(seen[i]));
        }
    gfx::setviewport(whole.left, whole.top, whole.right, whole.bottom, whole.clip);
    gfx::setcolor(saved_colour);
    return same;
}
