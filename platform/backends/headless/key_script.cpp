/*
 * Turns the text of a key script into a list of key, wait and snap steps. The tokenizer cuts the
 * text into bare words and quoted texts and counts lines as it goes; parse_key_script reads one
 * token at a time and chooses a step by the token's form. The first error ends the parse. Because
 * the tokenizer returns false both at the end of the text and at an unclosed quote, only
 * error.line tells the two apart.
 */
#include "platform/backends/headless/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "platform/dos/backend.h"
#include "platform/dos/translation.h"

namespace platform {
namespace {

using dos::internal::formatted;

struct named_key {
    const char *name;
    uint16_t code;
};

// The key a script names, with the code that the keyboard gives for it; null for no such name.
const named_key *find_named_key(const std::string &name) {
    using dos::internal::code_of_character;
    using dos::internal::extended_key;
    // Static, so that the pointer returned into the table stays valid after the call.
    static const named_key keys[] = {
        {"Enter", code_of_character(dos::KEY_ENTER)},
        {"Space", code_of_character(dos::KEY_SPACE)},
        {"Esc", code_of_character(dos::KEY_ESCAPE)},
        {"Backspace", code_of_character(dos::KEY_BACKSPACE)},
        {"Tab", code_of_character(dos::KEY_TAB)},
        {"Up", extended_key(dos::SCAN_UP)},
        {"Down", extended_key(dos::SCAN_DOWN)},
        {"Left", extended_key(dos::SCAN_LEFT)},
        {"Right", extended_key(dos::SCAN_RIGHT)},
        {"Home", extended_key(dos::SCAN_HOME)},
        {"End", extended_key(dos::SCAN_END)},
        {"PgUp", extended_key(dos::SCAN_PGUP)},
        {"PgDn", extended_key(dos::SCAN_PGDN)},
        {"Ins", extended_key(dos::SCAN_INS)},
        {"Del", extended_key(dos::SCAN_DEL)},
        {"F1", extended_key(dos::SCAN_F1)},
        {"F2", extended_key(dos::SCAN_F1 + 1)},
        {"F3", extended_key(dos::SCAN_F1 + 2)},
        {"F4", extended_key(dos::SCAN_F1 + 3)},
        {"F5", extended_key(dos::SCAN_F1 + 4)},
        {"F6", extended_key(dos::SCAN_F1 + 5)},
        {"F7", extended_key(dos::SCAN_F1 + 6)},
        {"F8", extended_key(dos::SCAN_F1 + 7)},
        {"F9", extended_key(dos::SCAN_F1 + 8)},
        {"F10", extended_key(dos::SCAN_F10)},
    };
    // Whole names are compared without regard to case: "pgup" finds PgUp, but "F1" does not find
    // F10.
    for (const named_key &k : keys)
        if (strcasecmp(k.name, name.c_str()) == 0) return &k;
    return nullptr;
}

// Keeps only a reference to the text, which must outlive it, and moves through it forwards only.
class tokenizer {
public:
    explicit tokenizer(const std::string &text) : text_(text) {}

    // After next() this is still the line of the token just read, since the line end behind a
    // token is not taken until the following call.
    int line() const { return line_; }

    // The next token; false at the end. quoted tells a "text" from a bare word.
    bool next(std::string &token, bool &quoted, script_error &error) {
        skip_blanks_and_comments();
        if (at_ >= text_.size()) return false;
        token.clear();
        quoted = text_[at_] == '"';
        if (quoted) return read_quoted(token, error);
        // A bare word runs to the next blank, so a quote or "#" inside it belongs to it: a#b is
        // one token.
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])))
            token += text_[at_++];
        return true;
    }

private:
    void skip_blanks_and_comments() {
        while (at_ < text_.size()) {
            char c = text_[at_];
            // Tested before isspace, which also accepts a line end and would leave the line
            // uncounted. A comment stops in front of its line end for the same reason.
            if (c == '\n') {
                ++line_;
                ++at_;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++at_;
            } else if (c == '#') {
                while (at_ < text_.size() && text_[at_] != '\n') ++at_;
            } else {
                break;
            }
        }
    }

    bool read_quoted(std::string &token, script_error &error) {
        ++at_;
        while (at_ < text_.size() && text_[at_] != '\n') {
            char c = text_[at_++];
            if (c == '"') return true;
            // A backslash before any other character is kept as it is, so \n in a script gives a
            // backslash and an n.
            if (c == '\\' && at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\\'))
                c = text_[at_++];
            token += c;
        }
        error = {line_, dos::translated("unclosed quote")};
        return false;
    }

    const std::string &text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Typed text: one key per character that a key types; the others are dropped.
void add_text(const std::string &text, std::vector<script_step> &steps) {
    for (uint16_t code : dos::internal::keys_of_typed_text(text))
        if (code != 0) steps.push_back({script_step::kind::key, code, 0, {}});
}

// Leaves us untouched when it returns false.
bool parse_seconds(const std::string &s, uint64_t &us) {
    if (s.empty()) return false;
    char *end = nullptr;
    double seconds = std::strtod(s.c_str(), &end);
    // strtod alone would also take a sign, leading blanks or "inf", hence the check of the first
    // character; "1.5s" fails because end stops at the s. The upper limit of 365 days is 3.1536e13
    // microseconds, well within uint64_t.
    if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 86400 * 365.0 ||
        !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.'))
        return false;
    // Rounded to the nearest microsecond (seconds is not negative); plain arithmetic, so that a
    // text program needs nothing of the maths library.
    us = static_cast<uint64_t>(seconds * 1e6 + 0.5);
    return true;
}

}  // namespace

std::vector<script_step> parse_key_script(const std::string &text, script_error &error) {
    std::vector<script_step> steps;
    error = {};
    tokenizer tokens(text);
    std::string token;
    bool quoted = false;
    while (tokens.next(token, quoted, error)) {
        // Remembered before an argument is read, as the argument may stand on a later line: a
        // missing one is reported at the command, a bad one at its own line.
        int line = tokens.line();
        if (quoted) {
            add_text(token, steps);
            continue;
        }
        if (token == "@wait" || token == "@snap") {
            std::string argument;
            bool argument_quoted = false;
            if (!tokens.next(argument, argument_quoted, error)) {
                // An unclosed quote has already set its own message, which must not be
                // overwritten.
                if (error.line == 0)
                    error = {line,
                             formatted(dos::translated("%s needs an argument"), token.c_str())};
                return steps;
            }
            if (token == "@snap") {
                // Only a quoted "" can be empty; a bare word has at least one character.
                if (argument.empty()) {
                    error = {tokens.line(), dos::translated("@snap needs a file name")};
                    return steps;
                }
                steps.push_back({script_step::kind::snap, 0, 0, argument});
                continue;
            }
            uint64_t us = 0;
            // The number must be bare: @wait "2" is an error, while @snap takes its file name
            // either way.
            if (argument_quoted || !parse_seconds(argument, us)) {
                error = {tokens.line(), formatted(dos::translated("bad number of seconds \"%s\""),
                                                  argument.c_str())};
                return steps;
            }
            steps.push_back({script_step::kind::wait, 0, us, {}});
            continue;
        }
        if (token[0] == '@') {
            error = {line, formatted(dos::translated("unknown command \"%s\""), token.c_str())};
            return steps;
        }
        // Single characters are settled before names are looked up. A quoted "Enter" never gets
        // this far: it types five letters, where the bare word presses one key.
        if (const std::vector<uint16_t> typed = dos::internal::keys_of_typed_text(token);
            typed.size() == 1) {
            // Code 0 means that no key types the character. Quoted text drops such a character,
            // but here it would be the whole step, so it is an error.
            if (typed[0] == 0) {
                error = {line, formatted(dos::translated("no key types \"%s\""), token.c_str())};
                return steps;
            }
            steps.push_back({script_step::kind::key, typed[0], 0, {}});
            continue;
        }
        const named_key *k = find_named_key(token);
        if (k == nullptr) {
            error = {line, formatted(dos::translated("unknown key name \"%s\""), token.c_str())};
            return steps;
        }
        steps.push_back({script_step::kind::key, k->code, 0, {}});
    }
    return steps;
}

}  // namespace platform
