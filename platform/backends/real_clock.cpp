/*
 * Reads the steady clock in whole microseconds; only differences between two readings have a
 * meaning.
 */
#include "platform/backends/real_clock.h"

#include <chrono>

namespace platform {

uint64_t steady_now_us() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
