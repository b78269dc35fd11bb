// Before the device is opened and the logical space set, both extents are zero; a conversion
// then leaves the points as they are instead of dividing by zero. This needs a process in
// which nothing has set an extent yet, hence its own executable.
#include <gtest/gtest.h>

#include "toolkit/graphics/logical.h"

TEST(UnsetExtents, ReadAsZeroAndConversionsLeavePointsAlone) {
    int16_t out[2] = {-1, -1};
    logical_extent(0, 0, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(device_max_x(), 0);
    EXPECT_EQ(device_max_y(), 0);

    point p[1] = {{10, 20}};
    to_device_points(p, 1);
    to_logical_points(p, 1);
    EXPECT_EQ(p[0].x, 10);
    EXPECT_EQ(p[0].y, 20);

    physical_extent(639, 349);  // only the logical extent is still zero
    to_device_points(p, 1);
    EXPECT_EQ(p[0].x, 10);
}
