/*
 * Parses a key script into steps, with the key codes of named keys held in a constant table and
 * those of typed characters found through code page 437. The tokenizer supplies bare words and
 * quoted texts in order, and parse_key_script tries each bare word as a command, then as a single
 * character, then as a key name. It stops at the first error and returns the steps gathered so
 * far, so a caller has to look at error.line before using them.
 */
#include "platform/backends/key_script.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <strings.h>

#include "platform/dos/internal.h"

namespace platform {
namespace {

struct named_key {
    const char *name;
    uint16_t code;
};

// Each code is the scan code in the high byte and the character in the low one: Enter is 0x1C with
// 0x0D. Keys that type no character have 0 in the low byte, as Up with 0x4800.
const named_key named_keys[] = {
    {"Enter", 0x1C0D}, {"Space", 0x3920}, {"Esc", 0x011B},  {"Backspace", 0x0E08}, {"Tab", 0x0F09},
    {"Up", 0x4800},    {"Down", 0x5000},  {"Left", 0x4B00}, {"Right", 0x4D00},     {"Home", 0x4700},
    {"End", 0x4F00},   {"PgUp", 0x4900},  {"PgDn", 0x5100}, {"Ins", 0x5200},       {"Del", 0x5300},
    {"F1", 0x3B00},    {"F2", 0x3C00},    {"F3", 0x3D00},   {"F4", 0x3E00},        {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},    {"F8", 0x4200},   {"F9", 0x4300},        {"F10", 0x4400},
};

// Holds a position and a line number over text that it does not own; the string must live as long
// as the tokenizer.
class tokenizer {
public:
    explicit tokenizer(const std::string &text) : text_(text) {}

    int line() const { return line_; }

    // The next token; false at the end. quoted tells a "text" from a bare word.
    bool next(std::string &token, bool &quoted, script_error &error) {
        // Comments are recognised only here, between tokens, so a "#" within a word or a quoted
        // text is an ordinary character.
        skip_blanks_and_comments();
        if (at_ >= text_.size()) return false;
        token.clear();
        quoted = text_[at_] == '"';
        if (quoted) return read_quoted(token, error);
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])))
            token += text_[at_++];
        return true;
    }

private:
    void skip_blanks_and_comments() {
        while (at_ < text_.size()) {
            char c = text_[at_];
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
        // A quoted text must close on the line where it opens. The line end is left unread, so
        // line_ still names that line in the error.
        while (at_ < text_.size() && text_[at_] != '\n') {
            char c = text_[at_++];
            if (c == '"') return true;
            if (c == '\\' && at_ < text_.size() && (text_[at_] == '"' || text_[at_] == '\\'))
                c = text_[at_++];
            token += c;
        }
        error = {line_, "unclosed quote"};
        return false;
    }

    const std::string &text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// Expects 0 to 255: callers rule out the negative result of cp437_from_unicode first, which the
// cast would otherwise turn into some other character.
uint16_t code_of(int cp437) {
    return dos::internal::code_of_character(static_cast<unsigned char>(cp437));
}

// Typed text: one key per character that code page 437 can show; the others are dropped.
void add_text(const std::string &text, std::vector<script_step> &steps) {
    // Moves on by the bytes that each character took, so a character of several bytes gives one
    // key.
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        i += dos::internal::decode_utf8(text.data() + i, text.size() - i, &c);
        int b = dos::internal::cp437_from_unicode(c);
        if (b >= 0) steps.push_back({script_step::kind::key, code_of(b), 0, {}});
    }
}

bool parse_seconds(const std::string &s, uint64_t &us) {
    if (s.empty()) return false;
    char *end = nullptr;
    double seconds = std::strtod(s.c_str(), &end);
    // The whole argument must be a finite number from 0 to 365 days that starts with a digit or a
    // point: ".5" passes, "+1" and "2s" do not.
    if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > 86400 * 365.0 ||
        !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '.'))
        return false;
    // Rounds to the nearest microsecond instead of cutting off, so a product that falls just below
    // a whole number is not one too small.
    us = static_cast<uint64_t>(std::llround(seconds * 1e6));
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
        int line = tokens.line();
        if (quoted) {
            add_text(token, steps);
            continue;
        }
        if (token == "@wait" || token == "@snap") {
            std::string argument;
            bool argument_quoted = false;
            if (!tokens.next(argument, argument_quoted, error)) {
                // error.line is still 0 only if the text simply ended; after an unclosed quote the
                // tokenizer's message stands.
                if (error.line == 0) error = {line, token + " needs an argument"};
                return steps;
            }
            if (token == "@snap") {
                if (argument.empty()) {
                    error = {tokens.line(), "@snap needs a file name"};
                    return steps;
                }
                steps.push_back({script_step::kind::snap, 0, 0, argument});
                continue;
            }
            uint64_t us = 0;
            if (argument_quoted || !parse_seconds(argument, us)) {
                error = {tokens.line(), "bad number of seconds \"" + argument + "\""};
                return steps;
            }
            steps.push_back({script_step::kind::wait, 0, us, {}});
            continue;
        }
        // Comes after the two known commands, so any other word beginning with "@" is refused. The
        // sign itself can be typed as "@" in quotes.
        if (token[0] == '@') {
            error = {line, "unknown command \"" + token + "\""};
            return steps;
        }
        char32_t c;
        // True when the first character uses up the whole token. "F1" decodes to one byte of two
        // and goes on to the names; a lone "F" is typed as a letter.
        if (dos::internal::decode_utf8(token.data(), token.size(), &c) == token.size()) {
            int b = dos::internal::cp437_from_unicode(c);
            if (b < 0) {
                error = {line, "no key types \"" + token + "\""};
                return steps;
            }
            steps.push_back({script_step::kind::key, code_of(b), 0, {}});
            continue;
        }
        bool known = false;
        for (const named_key &k : named_keys) {
            if (strcasecmp(k.name, token.c_str()) == 0) {
                steps.push_back({script_step::kind::key, k.code, 0, {}});
                known = true;
                break;
            }
        }
        if (!known) {
            error = {line, "unknown key name \"" + token + "\""};
            return steps;
        }
    }
    // Reached at the end of the text and also after an unclosed quote, in which case error is set.
    return steps;
}

}  // namespace platform
