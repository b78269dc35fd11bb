// Starting the run-time headless inside the test process, with a key script of the test's own:
// for the tests of the run-time, the menus and the pages, and for the fuzz targets.
#pragma once

#include <filesystem>
#include <string>

#include "platform/dos/dos.h"

namespace test_support {

// Forgets every piece of run-time state of whatever ran before (the backend, keys, clock,
// console, hook, border registers), writes the key script to keys_file, and starts the
// platform for a program of this kind on the headless backend with that script and the events
// file events_file (none when it is empty).
void start_headless(dos::program_kind kind, const std::string &script,
                    const std::filesystem::path &keys_file,
                    const std::filesystem::path &events_file = {});

}  // namespace test_support
