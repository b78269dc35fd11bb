// The extents and the exact integer conversion between logical and device points.
#include <gtest/gtest.h>

#include "toolkit/graphics/logical.h"

namespace {

// The largest coordinate on each axis, not the size: a 640 x 350 screen is {639, 349}.
struct extent {
    int16_t max_x, max_y;
};

// The extents are shared state that outlives a test, so each conversion test sets them first. A
// device value must not be zero, because physical_extent then reads instead of setting.
void set_extents(extent device, extent logical) {
    physical_extent(device.max_x, device.max_y);
    set_logical_extent(logical.max_x, logical.max_y);
}

// The conversion works on arrays in place, so a single point goes through an array of one.
point device_of(int16_t x, int16_t y) {
    point p[1] = {{x, y}};
    to_device_points(p, 1);
    return p[0];
}

point logical_of(int16_t x, int16_t y) {
    point p[1] = {{x, y}};
    to_logical_points(p, 1);
    return p[0];
}

constexpr extent simulation_space{319, 199};

// One device and what it makes of the simulation's coordinates: x100 is the device x expected for
// logical x 100, y50 the device y for logical y 50.
struct device_column {
    extent device;
    int16_t x1, x100, x160, x319, y1, y50, y100, y199;
};

// The conversion rounds with integers only: twice the value times the device extent, divided by
// the logical one, plus 1, halved. For x 160 on 639 that is 2 * 160 * 639 / 319 = 641, then 642 /
// 2 = 321.
TEST(PointConversion, LogicalToEveryDeviceExtent) {
    const device_column table[] = {
        {{639, 199}, 2, 200, 321, 639, 1, 50, 100, 199},
        {{639, 349}, 2, 200, 321, 639, 2, 88, 175, 349},
        {{639, 479}, 2, 200, 321, 639, 2, 120, 241, 479},
        {{719, 347}, 2, 225, 361, 719, 2, 87, 174, 347},
        {{719, 349}, 2, 225, 361, 719, 2, 88, 175, 349},
        {{639, 399}, 2, 200, 321, 639, 2, 100, 201, 399},
        {{319, 199}, 1, 100, 160, 319, 1, 50, 100, 199},
    };
    for (const device_column &c : table) {
        SCOPED_TRACE(testing::Message() << c.device.max_x << " x " << c.device.max_y);
        set_extents(c.device, simulation_space);
        // The first four points feed the x and y columns in order, so p[1] answers for both x100
        // and y50. The origin has no column, as it stays 0 on each device.
        point p[5] = {{1, 1}, {100, 50}, {160, 100}, {319, 199}, {0, 0}};
        to_device_points(p, 5);
        EXPECT_EQ(p[0].x, c.x1);
        EXPECT_EQ(p[1].x, c.x100);
        EXPECT_EQ(p[2].x, c.x160);
        EXPECT_EQ(p[3].x, c.x319);
        EXPECT_EQ(p[0].y, c.y1);
        EXPECT_EQ(p[1].y, c.y50);
        EXPECT_EQ(p[2].y, c.y100);
        EXPECT_EQ(p[3].y, c.y199);
        EXPECT_EQ(p[4].x, 0);
        EXPECT_EQ(p[4].y, 0);
    }
}

// The same rounding with the extents swapped: x 320 gives 2 * 320 * 319 / 639 = 319, then 320 / 2
// = 160. Device x 1 gives 638 / 639 = 0, then 1 / 2 = 0.
TEST(PointConversion, DeviceToLogicalOn639x349) {
    set_extents({639, 349}, simulation_space);
    const int16_t xs[][2] = {{1, 0}, {2, 1}, {3, 1}, {320, 160}, {639, 319}};
    for (const auto &c : xs) EXPECT_EQ(logical_of(c[0], 0).x, c[1]) << "x " << c[0];
    const int16_t ys[][2] = {{14, 8}, {16, 9}, {175, 100}, {349, 199}};
    for (const auto &c : ys) EXPECT_EQ(logical_of(0, c[0]).y, c[1]) << "y " << c[0];
    // A text 100 pixels wide and 14 high measures 50 x 8 logical units.
    const point text = logical_of(100, 14);
    EXPECT_EQ(text.x, 50);
    EXPECT_EQ(text.y, 8);
}

// Both divisions cut towards zero while the added 1 still pulls upwards. On equal extents -5
// becomes -10, then -9 / 2 = -4; on 639 it becomes -6390 / 319 = -20, then -19 / 2 = -9.
TEST(PointConversion, NegativeValuesTruncateTwice) {
    set_extents({319, 199}, simulation_space);
    EXPECT_EQ(device_of(-1, -1).x, 0);
    EXPECT_EQ(device_of(-5, -5).x, -4);
    EXPECT_EQ(device_of(-5, -5).y, -4);
    EXPECT_EQ(device_of(7, 7).x, 7);  // non-negative values are unchanged on equal extents

    set_extents({639, 199}, simulation_space);
    const int16_t cases[][2] = {{-1, -1}, {-2, -3}, {-5, -9}};
    for (const auto &c : cases) EXPECT_EQ(device_of(c[0], 0).x, c[1]) << "x " << c[0];
}

TEST(PointConversion, KeepsOnlyTheLow16BitsOfTheQuotient) {
    set_extents({639, 199}, simulation_space);
    // 2 * 32767 * 639 / 319 = 131273, whose low 16 bits are 201; (201 + 1) / 2 = 101.
    EXPECT_EQ(device_of(32767, 0).x, 101);
    // The one product outside 32 bits wraps instead of overflowing.
    set_extents({-32768, -32768}, {-1, -1});
    // The product is 2 to the power 31, whose low 16 bits are 0 even after wrapping; (0 + 1) / 2 =
    // 0.
    EXPECT_EQ(device_of(-32768, -32768).x, 0);
}

TEST(PointConversion, ConvertsWholeArraysInPlaceAndIgnoresEmptyCounts) {
    set_extents({639, 349}, simulation_space);
    point p[2] = {{160, 100}, {319, 199}};
    // A conversion in spite of the count would turn x 160 into 321.
    to_device_points(p, 0);
    to_device_points(p, -3);
    EXPECT_EQ(p[0].x, 160);
    to_device_points(p, 2);
    EXPECT_EQ(p[0].x, 321);
    EXPECT_EQ(p[1].y, 349);
    to_logical_points(p, 2);
    EXPECT_EQ(p[0].x, 160);
    EXPECT_EQ(p[0].y, 100);
    EXPECT_EQ(p[1].x, 319);
    EXPECT_EQ(p[1].y, 199);
}

// A zero first argument reads the x extent whatever the second is; a zero second argument alone
// reads the y extent. Neither the 7 nor the 5 may be stored, which the last two lines check.
TEST(Extents, PhysicalExtentSetsOnlyWithTwoNonZeroArguments) {
    EXPECT_EQ(physical_extent(639, 349), 0);
    EXPECT_EQ(physical_extent(0, 0), 639);
    EXPECT_EQ(physical_extent(0, 7), 639);
    EXPECT_EQ(physical_extent(5, 0), 349);
    EXPECT_EQ(device_max_x(), 639);
    EXPECT_EQ(device_max_y(), 349);
}

TEST(Extents, LogicalExtentSetsThenReads) {
    set_logical_extent(319, 199);
    // Starting from -1 shows that the call really fills both elements.
    int16_t out[2] = {-1, -1};
    logical_extent(0, 0, out);
    EXPECT_EQ(out[0], 319);
    EXPECT_EQ(out[1], 199);
    logical_extent(320, 200, out);
    EXPECT_EQ(out[0], 320);
    EXPECT_EQ(out[1], 200);
    logical_extent(100, 0, out);  // a zero argument stores nothing
    EXPECT_EQ(out[0], 320);
    EXPECT_EQ(out[1], 200);
}

// Colour 6 becomes 20 and colours 8 to 15 gain 48. The same addition takes 100 to 148, which an
// int8_t holds as -108.
TEST(EgaPaletteValue, MapsSixteenColoursAndKeepsNegatives) {
    const int8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int8_t c = 0; c < 16; ++c) EXPECT_EQ(ega_palette_value(c), expected[c]) << int(c);
    EXPECT_EQ(ega_palette_value(-3), -3);
    EXPECT_EQ(ega_palette_value(100), static_cast<int8_t>(148));  // 8-bit wrap
}

}  // namespace
