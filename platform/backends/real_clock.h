// The monotonic time of the backends that run in real time.
#pragma once

#include <cstdint>

namespace platform {
uint64_t steady_now_us();
}
