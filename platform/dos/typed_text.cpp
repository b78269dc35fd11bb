// Typed text as UTF-8 into keys, for the backends that are given text (the window, the key
// script); each character goes through key_of_typed_character. A file of its own, so that a
// build whose only backend is given code points (the page) does not link it.
#include "platform/dos/internal.h"

namespace dos::internal {

std::vector<uint16_t> keys_of_typed_text(std::string_view utf8) {
    std::vector<uint16_t> keys;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        i += decode_utf8(utf8.data() + i, utf8.size() - i, &c);
        keys.push_back(key_of_typed_character(c));
    }
    return keys;
}

}  // namespace dos::internal
