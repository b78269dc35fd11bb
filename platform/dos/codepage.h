// Code page 437 against Unicode: plain tables and UTF-8 conversion, with no OS or window-system
// header, so that the run-time, its backends and the report program (also built for the
// browser) share one table.
#pragma once

#include <cstddef>
#include <string>

namespace dos::internal {

int cp437_from_unicode(char32_t c);            // typed text: the byte, or -1 when it has no form
char32_t unicode_from_cp437(unsigned char c);  // for display: 0 shows as a blank
std::string utf8_from_cp437(unsigned char c);
// Decodes one UTF-8 sequence at text (length bytes available); returns its length (at least 1;
// a malformed byte decodes as U+FFFD).
std::size_t decode_utf8(const char *text, std::size_t length, char32_t *out);

}  // namespace dos::internal
