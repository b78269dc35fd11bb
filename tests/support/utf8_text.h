// UTF-8 text, as the terminal and the text snapshots give it, as code points, decoded by the
// run-time's own decoder.
#pragma once

#include <string>

namespace test_support {

std::u32string decode_utf8(const std::string &text);

}  // namespace test_support
