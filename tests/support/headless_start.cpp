/*
 * Passes the key script and events file to the platform through environment variables, so they are
 * set after the reset and before platform_start.
 */
#include "tests/support/headless_start.h"

#include <cstdlib>
#include <fstream>

#include "platform/dos/testing.h"

namespace test_support {

void start_headless(dos::program_kind kind, const std::string &script,
                    const std::filesystem::path &keys_file,
                    const std::filesystem::path &events_file) {
    dos::platform_reset_for_tests();
    std::ofstream(keys_file, std::ios::binary | std::ios::trunc) << script;
    setenv("VERDANTO_BACKEND", "headless", 1);
    setenv("VERDANTO_KEYS", keys_file.c_str(), 1);
    // An events path set by an earlier start would still be in the environment, so an empty one
    // removes it.
    if (events_file.empty())
        unsetenv("VERDANTO_EVENTS");
    else
        setenv("VERDANTO_EVENTS", events_file.c_str(), 1);
    dos::platform_start(kind);
}

}  // namespace test_support
