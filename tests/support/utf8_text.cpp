/*
 * Decodes a string by repeated calls of the run-time's decoder, each returning the number of bytes
 * to move on by.
 */
#include "tests/support/utf8_text.h"

#include "platform/dos/codepage.h"

namespace test_support {

std::u32string decode_utf8(const std::string &text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        i += dos::internal::decode_utf8(text.data() + i, text.size() - i, &c);
        out += c;
    }
    return out;
}

}  // namespace test_support
