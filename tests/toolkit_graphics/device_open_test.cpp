// Opening the device: the mode, extent, palette and border that each adapter gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/dos/dos.h"
#include "tests/toolkit_graphics/device_fixture.h"

namespace {

// A mode of -1 marks a row whose graph mode is not checked; its extent still is.
struct open_case {
    const char *adapter;
    int16_t resolution_class, cga_mode;
    int mode;              // getgraphmode() afterwards
    int16_t max_x, max_y;  // the recorded device extent
};

// On ega and vga the rows vary the resolution class, which picks the mode; on cga, mcga and att400
// they vary cga_mode instead.
TEST(GraphicsOpen, ModeAndExtentPerAdapter) {
    const open_case cases[] = {
        {"cga", 2, 0, 0, 319, 199},      {"cga", 2, 4, 4, 639, 199},
        {"mcga", 2, 4, 4, 639, 199},     {"mcga", 2, 5, 5, 639, 479},
        {"att400", 2, 5, 5, 639, 399},   {"att400", 2, 2, 2, 319, 199},
        {"ega", 0, 0, 0, 639, 199},      {"ega", 1, 0, 0, 639, 199},
        {"ega", 2, 0, 1, 639, 349},      {"ega64", 2, 0, 0, 639, 199},
        {"vga", 0, 0, 0, 639, 199},      {"vga", 1, 0, 1, 639, 349},
        {"vga", 2, 0, 2, 639, 479},      {"herc", 2, 0, 0, 719, 347},
        {"pc3270", 2, 0, 0, 719, 349},   {"ibm8514", 2, 0, -1, 639, 479},
        {"egamono", 2, 0, -1, 639, 349},
    };
    for (const open_case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.adapter << " class " << c.resolution_class << " mode " << c.cga_mode);
        // Overwrites the extent of the previous row, so that an open that records nothing cannot
        // pass on old values.
        physical_extent(1, 1);
        open_adapter(c.adapter, c.resolution_class, c.cga_mode);
        if (c.mode >= 0) {
            EXPECT_EQ(gfx::getgraphmode(), c.mode);
        }
        EXPECT_EQ(device_max_x(), c.max_x);
        EXPECT_EQ(device_max_y(), c.max_y);
    }
}

// As an unsigned 16-bit number -1 is 65535, which is why it lands above 5.
TEST(GraphicsOpen, CgaModeIsComparedUnsigned) {
    // CGA mode 5 does not exist on CGA; the extent table still gives 639 x 399, and a negative
    // mode falls to 319 x 199 like any value above 5.
    open_adapter("cga", 2, 5);
    EXPECT_EQ(device_max_x(), 639);
    EXPECT_EQ(device_max_y(), 399);
    open_adapter("cga", 2, -1);
    EXPECT_EQ(device_max_x(), 319);
    EXPECT_EQ(device_max_y(), 199);
}

// The open converts the caller's record in place, so the record and the hardware palette must end
// up with the same sixteen values.
TEST(GraphicsOpen, EgaMapsAndRewritesTheWholeRecord) {
    palette_record record = start_palette;
    open_adapter("ega", 2, 0, &record);
    EXPECT_EQ(record.count, 16);
    // These are results of ega_palette_value: 58, 60 and 62 are what it gives for 10, 12 and 14,
    // and 20 is what it gives for 6.
    const int8_t mapped[16] = {1, 58, 60, 62, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    gfx::palettetype hardware{};
    gfx::getpalette(&hardware);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(record.entries[i], mapped[i]) << "entry " << i;
        EXPECT_EQ(hardware.colors[i], mapped[i]) << "palette " << i;
    }
}

// The library's palette for an adapter as initgraph leaves it.
gfx::palettetype library_defaults(const char *adapter) {
    // The adapter variable is set with the library closed, so that the initgraph below starts on
    // the named adapter. The device stays open on return; open_adapter closes it before its own
    // open.
    gfx::closegraph();
    setenv("VERDANTO_ADAPTER", adapter, 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    gfx::palettetype palette{};
    gfx::getpalette(&palette);
    return palette;
}

// The defaults are taken first, since they are the only way to tell that hardware entries 4 to 15
// were left untouched by the open.
TEST(GraphicsOpen, Ega64HighClassSetsOnlyFourEntries) {
    const gfx::palettetype defaults = library_defaults("ega64");
    palette_record record = start_palette;
    open_adapter("ega64", 2, 0, &record);
    EXPECT_EQ(record.count, 4);
    gfx::palettetype hardware{};
    gfx::getpalette(&hardware);
    const int8_t mapped[4] = {1, 58, 60, 62};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(record.entries[i], mapped[i]);
        EXPECT_EQ(hardware.colors[i], mapped[i]);
    }
    EXPECT_EQ(record.entries[6], 6) << "entries past the count stay as the caller gave them";
    for (int i = 4; i < 16; ++i)
        EXPECT_EQ(hardware.colors[i], defaults.colors[i]) << "palette " << i;

    // The same adapter in class 0 gets the full sixteen entries, so entry 6 is now mapped from 6
    // to 20. The record is reset first because the earlier open rewrote part of it.
    record = start_palette;
    open_adapter("ega64", 0, 0, &record);
    EXPECT_EQ(record.count, 16);
    EXPECT_EQ(record.entries[6], 20);
}

// The count of 200 survives, yet the mapping must stop at the sixteen entries that exist:
// following the count would write past the array. Entry 15 reading 63 shows that the mapping still
// reaches the last one.
TEST(GraphicsOpen, Ega64WithAnotherClassMapsNoMoreThanTheRecordHolds) {
    palette_record record = start_palette;
    record.count = 200;  // not written for an unknown class
    open_adapter("ega64", 7, 0, &record);
    EXPECT_EQ(record.count, 200);
    EXPECT_EQ(record.entries[15], 63);
}

// Unlike on EGA, the entries reach the hardware as they are, and the count becomes 0.
TEST(GraphicsOpen, VgaSetsTheRecordUnmapped) {
    palette_record record = start_palette;
    open_adapter("vga", 2, 0, &record);
    EXPECT_EQ(record.count, 0);
    gfx::palettetype hardware{};
    gfx::getpalette(&hardware);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(record.entries[i], start_palette.entries[i]);
        EXPECT_EQ(hardware.colors[i], record.entries[i]) << "palette " << i;
    }
}

// Entry 0 is changed to 4 so that the background colour can be traced back to this record.
TEST(GraphicsOpen, CgaClassSetsTheBackgroundFromEntryZero) {
    palette_record record = start_palette;
    record.entries[0] = 4;
    open_adapter("mcga", 2, 0, &record);
    EXPECT_EQ(gfx::getbkcolor(), 4);
}

// The register values come from the table in the next test: colour 8 gives 7, 15 gives 63 and 10
// gives 18. The BIOS route on CGA takes the colour number itself.
TEST(BorderColour, CgaUsesTheBiosAndEgaVgaTheOverscanRegister) {
    open_adapter("cga", 2, 0, nullptr, 9);
    EXPECT_EQ(dos::bios_border_colour(), 9);
    open_adapter("ega", 2, 0, nullptr, 8);
    EXPECT_EQ(dos::overscan_register(), 7);
    open_adapter("ega64", 2, 0, nullptr, 15);
    EXPECT_EQ(dos::overscan_register(), 63);
    open_adapter("vga", 2, 0, nullptr, 10);
    EXPECT_EQ(dos::overscan_register(), 18);
}

// From colour 9 on the value is 9 * (colour - 8), so 10 gives 18 and 15 gives 63; up to 7 it is
// the colour itself, and 8 repeats the 7.
TEST(BorderColour, PortsWriteTheTableValue) {
    const int table[16] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 9, 18, 27, 36, 45, 54, 63};
    for (int16_t c = 0; c < 16; ++c) {
        set_border_colour_ports(c);
        EXPECT_EQ(dos::overscan_register(), table[c]) << "colour " << c;
    }
    // The loop ended on colour 15, so the register still holds that colour's 63.
    set_border_colour_ports(16);  // outside the table: nothing is written
    EXPECT_EQ(dos::overscan_register(), 63);
    // 0x102 has the low byte 0x02, hence the 2 read back.
    set_border_colour_bios(0x102);  // only the low byte goes in BL
    EXPECT_EQ(dos::bios_border_colour(), 2);
}

// Compares the whole text with the library's own wording for the same failure, so the test holds
// no copy of the message.
TEST(GraphicsOpenDeathTest, UnknownAdapterPrintsTheLibraryMessageAndExits) {
    // Called for the error code that the failed initgraph leaves for graphresult; the palette
    // returned is not used.
    library_defaults("no-such-adapter");
    const std::string expected =
        std::string("GraphicsError: ") + gfx::grapherrormsg(gfx::graphresult());
    const std::string out_path = testing::TempDir() + "graphics_error.txt";
    // The statement runs in a child process, so sending stdout to a file there leaves the test's
    // own output alone. EXPECT_EXIT matches only stderr, and the empty pattern accepts whatever
    // that holds. A failed freopen aborts, which is not exit code 1 and so fails the test.
    EXPECT_EXIT(
        {
            if (std::freopen(out_path.c_str(), "w", stdout) == nullptr) std::abort();
            open_adapter("no-such-adapter");
        },
        testing::ExitedWithCode(1), "");
    std::ifstream in(out_path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), expected) << "the message, with no line end";
}

}  // namespace
