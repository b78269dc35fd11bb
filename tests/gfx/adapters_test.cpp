// Detection, modes and start-up: what each adapter reports, start-up errors, the display
// hooks, and the settings that initgraph and setgraphmode restore.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/gfx/gfx_fixture.h"

namespace {

// These tests choose an adapter by name, start the graphics library and read back what it reports
// through its own query calls and the framebuffer view. The adapter variable, the display hooks
// and the library's state outlast a single test, so a test that sets the variable or the hooks
// itself puts them back before it ends. Errors are read through graphresult, which also clears
// them, so its place among the calls matters.
struct adapter_case {
    const char *name;
    int driver, mode, maxx, maxy, maxcolor;
};

TEST(Adapters, DetectionReportsDriverHighestModeAndExtent) {
    // maxx and maxy are the last valid coordinates, so 639 and 479 mean 640 by 480 pixels. The
    // last row repeats vga in capitals: the name is matched whatever its case.
    const adapter_case cases[] = {
        {"cga", gfx::CGA, gfx::CGAHI, 639, 199, 1},
        {"mcga", gfx::MCGA, gfx::MCGAHI, 639, 479, 1},
        {"ega", gfx::EGA, gfx::EGAHI, 639, 349, 15},
        {"ega64", gfx::EGA64, gfx::EGA64HI, 639, 349, 3},
        {"egamono", gfx::EGAMONO, gfx::EGAMONOHI, 639, 349, 1},
        {"ibm8514", gfx::IBM8514, gfx::IBM8514LO, 639, 479, 15},
        {"herc", gfx::HERCMONO, gfx::HERCMONOHI, 719, 347, 1},
        {"att400", gfx::ATT400, gfx::ATT400HI, 639, 399, 1},
        {"vga", gfx::VGA, gfx::VGAHI, 639, 479, 15},
        {"pc3270", gfx::PC3270, gfx::PC3270HI, 719, 349, 1},
        {"VGA", gfx::VGA, gfx::VGAHI, 639, 479, 15},
    };
    for (const adapter_case &c : cases) {
        setenv("VERDANTO_ADAPTER", c.name, 1);
        // Starting from -1 shows that initgraph writes the detected mode, even where the expected
        // mode is 0.
        int driver = gfx::DETECT, mode = -1;
        gfx::initgraph(&driver, &mode, " ");
        EXPECT_EQ(gfx::graphresult(), gfx::grOk) << c.name;
        EXPECT_EQ(driver, c.driver) << c.name;
        EXPECT_EQ(mode, c.mode) << c.name;
        EXPECT_EQ(gfx::getgraphmode(), c.mode) << c.name;
        EXPECT_EQ(gfx::getmaxx(), c.maxx) << c.name;
        EXPECT_EQ(gfx::getmaxy(), c.maxy) << c.name;
        EXPECT_EQ(gfx::getmaxcolor(), c.maxcolor) << c.name;
        const gfx::framebuffer_view fb = gfx::framebuffer();
        EXPECT_TRUE(fb.open);
        EXPECT_EQ(fb.width, c.maxx + 1);
        EXPECT_EQ(fb.height, c.maxy + 1);
        gfx::closegraph();
    }
    // The loop leaves its last name in the environment; without this the next start would test
    // that name again and not the default.
    unsetenv("VERDANTO_ADAPTER");
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    EXPECT_EQ(driver, gfx::VGA) << "VGA when the variable is unset";
    gfx::closegraph();
}

TEST(Adapters, SetgraphmodeSwitchesToEveryModeOfTheDriver) {
    struct mode_case {
        const char *name;
        int mode, maxx, maxy, maxcolor;
    };
    // These are modes other than the one detection picks, so getting the right extent proves that
    // the switch took place.
    const mode_case cases[] = {
        {"cga", gfx::CGAC0, 319, 199, 3},        {"cga", gfx::CGAC3, 319, 199, 3},
        {"mcga", gfx::MCGAMED, 639, 199, 1},     {"att400", gfx::ATT400C1, 319, 199, 3},
        {"att400", gfx::ATT400MED, 639, 199, 1}, {"ega", gfx::EGALO, 639, 199, 15},
        {"ega64", gfx::EGA64LO, 639, 199, 15},   {"vga", gfx::VGALO, 639, 199, 15},
        {"vga", gfx::VGAMED, 639, 349, 15},
    };
    for (const mode_case &c : cases) {
        open_adapter(c.name);
        gfx::setgraphmode(c.mode);
        EXPECT_EQ(gfx::graphresult(), gfx::grOk) << c.name << " mode " << c.mode;
        EXPECT_EQ(gfx::getgraphmode(), c.mode);
        EXPECT_EQ(gfx::getmaxx(), c.maxx) << c.name << " mode " << c.mode;
        EXPECT_EQ(gfx::getmaxy(), c.maxy) << c.name << " mode " << c.mode;
        EXPECT_EQ(gfx::getmaxcolor(), c.maxcolor) << c.name << " mode " << c.mode;
        // The buffer must be resized with the mode: a 320 by 200 mode has 64000 pixels, where
        // CGA's detected 640 by 200 has 128000.
        EXPECT_EQ(gfx::framebuffer().width * gfx::framebuffer().height,
                  (c.maxx + 1) * (c.maxy + 1));
    }
    open_adapter("ega");
    // EGA has modes 0 and 1, so 2 is the first number past its range.
    gfx::setgraphmode(2);
    EXPECT_EQ(gfx::graphresult(), gfx::grInvalidMode);
    EXPECT_EQ(gfx::getgraphmode(), gfx::EGAHI) << "a refused mode changes nothing";
    gfx::closegraph();
}

TEST(Adapters, UnknownAdapterIsAStartUpErrorNamingTheVariable) {
    setenv("VERDANTO_ADAPTER", "tandy", 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    // Kept in a variable because reading the result resets it: the second call below gives grOk.
    // The message is asked for by code, after the reset, and must still name the variable.
    const int result = gfx::graphresult();
    EXPECT_EQ(result, gfx::grNotDetected);
    EXPECT_LT(driver, 0);
    EXPECT_FALSE(gfx::framebuffer().open);
    EXPECT_NE(std::strstr(gfx::grapherrormsg(result), "VERDANTO_ADAPTER"), nullptr)
        << gfx::grapherrormsg(result);
    EXPECT_EQ(gfx::graphresult(), gfx::grOk) << "graphresult resets the error";
    unsetenv("VERDANTO_ADAPTER");
}

TEST(Adapters, ExplicitDriverAndModeAreChecked) {
    int driver = 11, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    EXPECT_EQ(gfx::graphresult(), gfx::grInvalidDriver);
    // Both variables are set afresh before each start, as initgraph writes to them and a failed
    // start can leave a negative driver. Hercules has the single mode 0, so 1 is refused.
    driver = gfx::HERCMONO, mode = 1;
    gfx::initgraph(&driver, &mode, " ");
    EXPECT_EQ(gfx::graphresult(), gfx::grInvalidMode);
    // Detection would choose the 640-wide mode on CGA; a maxx of 319 shows that the mode asked for
    // was honoured.
    driver = gfx::CGA, mode = gfx::CGAC1;
    gfx::initgraph(&driver, &mode, " ");
    EXPECT_EQ(gfx::graphresult(), gfx::grOk);
    EXPECT_EQ(gfx::getmaxx(), 319);
    gfx::closegraph();
}

TEST(Adapters, EveryClassicCodeHasAnEnglishMessage) {
    std::vector<std::string> seen;
    // Each text is compared with all those before it, so two codes that share a message fail.
    // Holding them as std::string makes the comparison one of contents, not of pointers.
    for (int code = 0; code >= -18; --code) {
        const std::string text = gfx::grapherrormsg(code);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("Unknown"), std::string::npos) << code;
        for (const std::string &other : seen) EXPECT_NE(text, other) << code;
        seen.push_back(text);
    }
}

// The hooks write to this log and the test reads it, so it must be cleared before each sequence
// that is to be compared whole.
std::vector<std::string> hook_calls;
bool refuse_screen = false;

// With refuse_screen set, it returns a reason for having no screen, which initgraph turns into
// grNotDetected and the test then finds in the error message.
std::string record_open(int w, int h) {
    hook_calls.push_back("open " + std::to_string(w) + "x" + std::to_string(h));
    return refuse_screen ? "no display" : "";
}
void record_close() { hook_calls.push_back("close"); }
void record_mode(int w, int h) {
    hook_calls.push_back("mode " + std::to_string(w) + "x" + std::to_string(h));
}

TEST(Adapters, DisplayHooksFollowTheModes) {
    gfx::set_display_hooks({record_open, record_close, record_mode});
    hook_calls.clear();
    open_adapter("vga");
    gfx::setgraphmode(gfx::VGAMED);
    gfx::closegraph();
    // A change of mode is reported to the open display by the mode hook alone, with no close and
    // reopen in between.
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"open 640x480", "mode 640x350", "close"}));

    refuse_screen = true;
    setenv("VERDANTO_ADAPTER", "herc", 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    const int result = gfx::graphresult();
    EXPECT_EQ(result, gfx::grNotDetected);
    EXPECT_NE(std::strstr(gfx::grapherrormsg(result), "no display"), nullptr);
    EXPECT_FALSE(gfx::framebuffer().open);
    refuse_screen = false;
    // Takes the recorders out, so that later tests in this process do not call them.
    gfx::set_display_hooks({nullptr, nullptr, nullptr});
    unsetenv("VERDANTO_ADAPTER");
}

TEST(Adapters, InitgraphAndSetgraphmodeRestoreEverySetting) {
    open_adapter("vga");
    // From here each setting is moved off its default, and a pixel is drawn, so that a value left
    // over cannot pass for a restored one.
    gfx::setviewport(10, 10, 100, 100, 0);
    gfx::setcolor(3);
    gfx::setbkcolor(gfx::BLUE);
    gfx::setpalette(5, 9);
    gfx::setfillstyle(gfx::HATCH_FILL, 2);
    gfx::setlinestyle(gfx::DASHED_LINE, 0, gfx::THICK_WIDTH);
    gfx::setwritemode(gfx::XOR_PUT);
    gfx::moveto(7, 8);
    gfx::putpixel(1, 1, 4);
    // Round 0 restores through setgraphmode, round 1 through a new start. Round 1 begins with the
    // line and the XOR mode that round 0 leaves behind.
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            gfx::setgraphmode(gfx::VGAHI);
        else
            open_adapter("vga");
        gfx::viewporttype vp;
        gfx::getviewsettings(&vp);
        EXPECT_EQ(vp.left, 0);
        EXPECT_EQ(vp.top, 0);
        EXPECT_EQ(vp.right, 639);
        EXPECT_EQ(vp.bottom, 479);
        EXPECT_EQ(vp.clip, 1);
        EXPECT_EQ(gfx::getcolor(), 15);
        EXPECT_EQ(gfx::getbkcolor(), 0);
        gfx::palettetype pal;
        gfx::getpalette(&pal);
        EXPECT_EQ(pal.colors[5], 5);
        EXPECT_EQ(pal.colors[0], 0);
        gfx::fillsettingstype fill;
        gfx::getfillsettings(&fill);
        EXPECT_EQ(fill.pattern, gfx::SOLID_FILL);
        EXPECT_EQ(fill.color, 15);
        gfx::linesettingstype line;
        gfx::getlinesettings(&line);
        EXPECT_EQ(line.linestyle, gfx::SOLID_LINE);
        EXPECT_EQ(line.thickness, gfx::NORM_WIDTH);
        EXPECT_EQ(gfx::getx(), 0);
        EXPECT_EQ(gfx::gety(), 0);
        EXPECT_EQ(count_drawn(), 0);
        // Drawn twice on purpose: in XOR mode the second line would cancel the first, 15 ^ 15 = 0,
        // and leave none of the 10 pixels.
        gfx::line(0, 5, 9, 5);
        gfx::line(0, 5, 9, 5);
        EXPECT_EQ(count_colour(0, 5, 9, 5, 15), 10) << "write mode back to copy";
        gfx::setwritemode(gfx::XOR_PUT);
    }
}

TEST(Adapters, GenerationMovesOnEveryChange) {
    open_adapter("vga");
    uint64_t last = gfx::framebuffer().generation;
    // Each call compares with the generation seen by the call before and then remembers the new
    // one, so it must follow each step exactly once; a second call in a row would return false.
    auto changed = [&last] {
        const uint64_t now = gfx::framebuffer().generation;
        const bool moved = now != last;
        last = now;
        return moved;
    };
    gfx::putpixel(1, 1, 2);
    EXPECT_TRUE(changed());
    gfx::bar(0, 0, 5, 5);
    EXPECT_TRUE(changed());
    gfx::setpalette(1, 7);
    EXPECT_TRUE(changed());
    gfx::setbkcolor(3);
    EXPECT_TRUE(changed());
    gfx::cleardevice();
    EXPECT_TRUE(changed());
    // Reading a pixel changes nothing on the screen, so the generation must stay.
    gfx::getpixel(1, 1);
    EXPECT_FALSE(changed());
    gfx::closegraph();
}

}  // namespace
