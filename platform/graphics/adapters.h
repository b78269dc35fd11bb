// The adapters that detection can report and the modes each driver offers.
#pragma once

#include "platform/graphics/core_state.h"

namespace gfx::core {

// The mode `mode` of driver `driver`, or nullptr when the driver has no such mode.
const mode_info *find_mode(int driver, int mode);

// True when the driver number is one of the classic drivers 1..10.
bool known_driver(int driver);

// The mode detection picks for a driver: its highest, except on the 8514 (its 640 x 480 mode).
int detected_mode(int driver);

// The driver named by VERDANTO_ADAPTER (VGA when unset or empty), or 0 when the name is not
// an adapter we know.
int adapter_from_environment();

}  // namespace gfx::core
