// Scratch folders for tests: each one new and empty, of this test process alone, so that tests
// running side by side (and suites of other checkouts) never share one.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// A new empty folder in the temporary folder, named after `name`, this process and a count.
std::filesystem::path fresh_folder(const std::string &name);

}  // namespace test_support
