// The headless backend's key-script parser over arbitrary script text. Besides not crashing,
// what it returns must make sense: a failure names a line of the script, and every step is a
// key with a code, a wait of at most a year, or a snapshot.
#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/backends/headless/key_script.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    platform::script_error error;
    const std::vector<platform::script_step> steps = platform::parse_key_script(text, error);
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    require(error.line >= 0 && error.line <= lines);
    require(error.line == 0 || !error.message.empty());
    for (const platform::script_step &step : steps) {
        switch (step.what) {
        case platform::script_step::kind::key: require(step.code != 0); break;
        case platform::script_step::kind::wait:
            require(step.wait_us <= 366ull * 86400 * 1000000);
            break;
        case platform::script_step::kind::snap: break;
        default: require(false);
        }
    }
    return 0;
}
