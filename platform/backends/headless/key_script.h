// The key script of the headless backend (VERDANTO_KEYS): what keys are pressed, what time
// passes and when the screen is written. Tokens are separated by blanks or line ends, and "#"
// starts a comment to the end of the line:
//   Enter Space Esc Backspace Tab Up Down Left Right Home End PgUp PgDn Ins Del F1 ... F10
//               a named key (names in any case)
//   x           a single character: that key (UTF-8, converted to code page 437 as typed text is)
//   "text"      one key per character; \" and \\ stand for a quote and a backslash
//   @wait S     S seconds (a decimal number) pass before the next key is available
//   @snap FILE  the screen is written to FILE when the program next waits for a key
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct script_step {
    enum class kind { key, wait, snap } what;
    uint16_t code = 0;     // key: the BIOS code (scan code << 8 | character)
    uint64_t wait_us = 0;  // wait
    std::string file;      // snap
};

struct script_error {
    int line = 0;  // 0: no error
    std::string message;
};

// Parses a whole script. On an error the steps are incomplete and error.line names the line.
std::vector<script_step> parse_key_script(const std::string &text, script_error &error);

}  // namespace platform
