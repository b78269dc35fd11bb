// Texts from outside the report made safe to show: the code page 437 texts of the records, and
// the bytes of file names and of the command line, which need not be UTF-8.
#pragma once

#include <string>
#include <string_view>

// A stored text (code page 437) as UTF-8.
std::string utf8_text(std::string_view cp437);

// Bytes as valid UTF-8 for a page, a spreadsheet or a terminal: every well-formed UTF-8
// character as it is, except control characters; each byte of a control character or of a
// malformed sequence written as \xNN. "pc1/\xE9l\xE8ve" stays readable and keeps its bytes.
std::string escaped_utf8(std::string_view bytes);

// A stored text for a message, in double quotes: printable ASCII as it is, any other byte as
// \xNN, so that no byte of a file reaches the terminal as a control sequence.
std::string stored_text_shown(std::string_view s);
