// Opening the graphics library itself on a chosen adapter, as a program that detects it does.
#pragma once

namespace test_support {

// Detects the adapter named (as VERDANTO_ADAPTER spells it) and opens its detected mode with
// initgraph; fails the test when it does not open.
void open_detected_adapter(const char *name);

}  // namespace test_support
