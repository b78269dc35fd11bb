// Locales for tests of the messages in the user's language, as tests/support/locales.py makes
// them for the Python tests: a test machine need not have the Portuguese locales generated (a
// school's machines do), so the one a test asks for is compiled into a scratch folder once,
// from the locale sources of Debian's locales package.
#pragma once

#include <filesystem>
#include <string>

namespace test_support {

// The variable settings, "NAME=VALUE" separated by blanks as a shell command takes them, that
// run a program in the locale name ("pt_PT.UTF-8"), compiled under scratch when needed; empty
// when it cannot be compiled.
std::string locale_settings(const std::filesystem::path &scratch, const std::string &name);

}  // namespace test_support
