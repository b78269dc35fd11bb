/*
 * Closes the graphics first, then puts the adapter's name in the environment before initgraph is
 * called with DETECT, and checks the result.
 */
#include "tests/support/detected_adapter.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/graphics.h"

namespace test_support {

void open_detected_adapter(const char *name) {
    gfx::closegraph();
    setenv("VERDANTO_ADAPTER", name, 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
    const int result = gfx::graphresult();
    ASSERT_EQ(result, gfx::grOk) << name << ": " << gfx::grapherrormsg(result);
}

}  // namespace test_support
