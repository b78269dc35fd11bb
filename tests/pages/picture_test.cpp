// Run-length pictures: scaling and placement per device, short and overlong files, and the
// shipped pictures against the drawings they are made from.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/pages/pages_fixture.h"
#include "toolkit/pages/picture.h"

namespace {

using namespace pages_test;

// A picture file of the given runs (colour, length), with the 66 x 34 header.
std::string picture_of(const std::vector<std::pair<int, unsigned>> &runs) {
    // Low byte first, as the file stores its numbers: 2178 becomes 82 08 in hexadecimal. The
    // braces build a string of exactly two characters, so a zero byte is kept.
    auto u16 = [](unsigned v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    };
    std::string bytes = u16(66) + u16(34);
    // The lengths are not checked against the 2244 pixels of the picture, which lets tests build
    // files that are too short or too long.
    for (auto [colour, length] : runs) bytes += u16(static_cast<unsigned>(colour)) + u16(length);
    return bytes;
}

class Picture : public ::testing::Test {
protected:
    // Opens no adapter: scale and placement depend on the device, so each test that draws opens
    // the one it needs.
    void SetUp() override { start_headless(); }
    void TearDown() override { dos::platform_reset_for_tests(); }
    scratch_folder folder;
};

// x and y are logical coordinates handed to the picture; left and top are the device pixels
// expected for its corner.
struct placement_case {
    const char *adapter;
    int16_t x, y;
    int left, top, scale_x, scale_y;
};

TEST_F(Picture, PixelsAreScaledToTheDeviceAndCentredInTheirLogicalHeight) {
    // A top row of colour 1, the rest colour 2.
    folder.write("TESTE.IMG", picture_of({{1, 66}, {2, 66 * 33}}));
    // The logical screen is 320 x 200. On vga y = 20 becomes 48, and the 34 logical rows span 81
    // lines while the doubled picture has 68, so it moves down by (81 - 68) / 2 = 6. On ega y
    // becomes 35 and the picture, taller than its room, moves up to 31.
    const placement_case cases[] = {
        {"vga", 10, 20, 20, 48 + 6, 2, 2},  // 640 x 480: 2 x 2, moved down 6 lines
        {"cga", 10, 20, 10, 20, 1, 1},      // 320 x 200: 1 x 1, no adjustment
        {"ega", 10, 20, 20, 35 - 4, 2, 2},  // 640 x 350: (59 - 68) / 2 truncates to -4
    };
    for (const placement_case &c : cases) {
        SCOPED_TRACE(c.adapter);
        open_adapter(c.adapter);
        picture_placement p = place_picture_at(c.x, c.y);
        EXPECT_EQ(p.scale_x, c.scale_x);
        EXPECT_EQ(p.scale_y, c.scale_y);
        EXPECT_EQ(p.left, c.left);
        EXPECT_EQ(p.top, c.top);

        gfx::cleardevice();
        draw_picture("TESTE.IMG", c.x, c.y);
        // The colours tell the first row from the others, so the two boxes show the scale as well
        // as the position: on vga the top row covers 20 to 151 across and 54 to 55 down.
        pixel_box top_row = box_of(1);
        pixel_box rest = box_of(2);
        EXPECT_EQ(top_row.left, p.left);
        EXPECT_EQ(top_row.top, p.top);
        EXPECT_EQ(top_row.right, p.left + 66 * c.scale_x - 1);
        EXPECT_EQ(top_row.bottom, p.top + c.scale_y - 1);
        EXPECT_EQ(rest.top, p.top + c.scale_y);
        EXPECT_EQ(rest.bottom, p.top + 34 * c.scale_y - 1);
        EXPECT_EQ(rest.right, top_row.right);
    }
}

TEST_F(Picture, AShortFileDrawsTheRunsItHasAndAnOverlongRunStopsAtThePicturesEdge) {
    open_adapter("cga");
    // 70 pixels fill the first row of 66 and go on with 4 in the second, x = 0 to 3. The single
    // byte behind them is too short for a run and draws nothing.
    folder.write("CURTA.IMG", picture_of({{3, 70}}) + "\x01");  // a run, then a stray byte
    gfx::cleardevice();
    draw_picture("CURTA.IMG", 0, 0);
    pixel_box drawn = box_of();
    EXPECT_EQ(drawn.left, 0);
    EXPECT_EQ(drawn.right, 65);
    EXPECT_EQ(drawn.bottom, 1);
    EXPECT_EQ(gfx::getpixel(3, 1), 3u);
    EXPECT_EQ(gfx::getpixel(4, 1), 0u);

    // The first run leaves 2144 of the 2244 pixels, the second fills them and is cut there, and
    // the third finds no room, so colour 3 must not appear.
    folder.write("LONGA.IMG", picture_of({{1, 100}, {2, 65535}, {3, 500}}));
    gfx::cleardevice();
    draw_picture("LONGA.IMG", 10, 10);
    pixel_box all = box_of();
    EXPECT_EQ(all.top, 10);
    EXPECT_EQ(all.bottom, 10 + 33);
    EXPECT_EQ(all.right, 10 + 65);
    EXPECT_TRUE(is_empty(box_of(3)));
}

TEST_F(Picture, AZeroLengthRunDrawsNothing) {
    open_adapter("cga");
    // The runs add up to one row of 66. An empty run must not take up a pixel either, so colour 2
    // starts at 10, right behind colour 1.
    folder.write("ZERO.IMG", picture_of({{1, 10}, {3, 0}, {2, 56}}));
    gfx::cleardevice();
    draw_picture("ZERO.IMG", 0, 0);
    EXPECT_TRUE(is_empty(box_of(3)));
    EXPECT_EQ(box_of(1).right, 9);
    EXPECT_EQ(box_of(2).left, 10);
}

TEST_F(Picture, AMissingFileDrawsNothing) {
    open_adapter("cga");
    gfx::cleardevice();
    // Called directly, the drawing just returns; it is the #PICTURE command of a page that ends
    // the program over a missing file.
    draw_picture("NADA.IMG", 0, 0);
    EXPECT_TRUE(screen_is_blank());
}

// The drawing's pixels: "." is 0, hexadecimal digits the colours; ";" lines are comments.
std::vector<std::string> drawing_rows(const fs::path &path) {
    std::vector<std::string> rows;
    std::string text = read_file(path);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a newline counts too: the rest of the text is taken, and setting the
        // position to the size then ends the loop.
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line[0] != ';') rows.push_back(line);
    }
    return rows;
}

TEST_F(Picture, TheShippedPicturesAreTheirDrawings) {
    // The cga screen shows pictures at 1 x 1 and, placed at 0, 0, without any shift, so screen and
    // drawing coordinates are the same.
    open_adapter("cga");
    for (auto [picture, drawing] :
         {std::pair{"PLANTA.IMG", "planta.txt"}, std::pair{"FLOR.IMG", "flor.txt"}}) {
        SCOPED_TRACE(picture);
        std::vector<std::string> rows = drawing_rows(source_dir() / "data" / "drawings" / drawing);
        ASSERT_EQ(rows.size(), 34u);
        std::string bytes = read_file(shipped(picture));
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x42\x00\x22\x00", 4));  // 66, 34

        // Copied into the scratch folder because draw_picture is given a bare name.
        folder.write(picture, bytes);
        gfx::cleardevice();
        draw_picture(picture, 0, 0);
        for (int y = 0; y < 34; ++y) {
            // Checked before the row is indexed, since a shorter one would be read past its end.
            ASSERT_EQ(rows[y].size(), 66u);
            for (int x = 0; x < 66; ++x) {
                char c = rows[y][x];
                unsigned colour =
                    c == '.' ? 0u
                             : static_cast<unsigned>(std::stoi(std::string(1, c), nullptr, 16));
                ASSERT_EQ(gfx::getpixel(x, y), colour) << "at " << x << ", " << y;
                EXPECT_LE(colour, 3u) << "keep to the colours every adapter has";
            }
        }
    }
}

// Runs the picture tool; its exit status.
int run_picture_tool(const std::string &arguments) {
    const std::string tool = (source_dir() / "tools" / "picture" / "make_picture.py").string();
    // The tool runs in the scratch folder, so relative names lie there. Its messages go to a file
    // that each run writes anew. The result is -1 if the tool did not end by an ordinary exit.
    int status = std::system(("python3 " + tool + " " + arguments + " 2>tool_errors.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Picture, TheToolRebuildsTheShippedPicturesFromTheirDrawingsAndNamesFaultyRows) {
    for (auto [picture, drawing] :
         {std::pair{"PLANTA.IMG", "planta.txt"}, std::pair{"FLOR.IMG", "flor.txt"}}) {
        SCOPED_TRACE(picture);
        ASSERT_EQ(run_picture_tool((source_dir() / "data" / "drawings" / drawing).string() +
                                   " rebuilt.img"),
                  0);
        // Compared byte for byte, which also fixes how the runs are split, not just the pixels
        // they draw.
        EXPECT_EQ(read_file("rebuilt.img"), read_file(shipped(picture)));
    }
    folder.write("torto.txt", "; one row too short\n" + std::string(66, '1') + "\n" +
                                  std::string(65, '2') + "\n");
    EXPECT_EQ(run_picture_tool("torto.txt torto.img"), 1);
    EXPECT_NE(read_file("tool_errors.txt").find("torto.txt:3: a row has 65 characters"),
              std::string::npos)
        << read_file("tool_errors.txt");
}

}  // namespace
