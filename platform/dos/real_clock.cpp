// The monotonic real time of the backends that run in real time (the window, the terminal, the
// page): plain C++, so that every build has the same clock.
#include <chrono>

#include "platform/dos/backend.h"

namespace dos::internal {

uint64_t steady_now_us() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace dos::internal
