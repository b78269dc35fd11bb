// The two extents the layer owns: the device's (recorded when the device is opened) and the
// logical space's (set by the program). A setting call with a zero argument only reads.
#include "toolkit/graphics/extents.h"

namespace {

int16_t device_max_x_value = 0;
int16_t device_max_y_value = 0;
int16_t logical_max_x_value = 0;
int16_t logical_max_y_value = 0;

}  // namespace

int16_t physical_extent(int16_t x, int16_t y) {
    if (x == 0) return device_max_x_value;
    if (y == 0) return device_max_y_value;
    device_max_x_value = x;
    device_max_y_value = y;
    return 0;
}

int16_t device_max_x() { return physical_extent(0, 1); }
int16_t device_max_y() { return physical_extent(1, 0); }

void logical_extent(int16_t x, int16_t y, int16_t *out) {
    if (x != 0 && y != 0) {
        logical_max_x_value = x;
        logical_max_y_value = y;
    }
    if (out != nullptr) {
        out[0] = logical_max_x_value;
        out[1] = logical_max_y_value;
    }
}

void set_logical_extent(int16_t max_x, int16_t max_y) { logical_extent(max_x, max_y, nullptr); }
