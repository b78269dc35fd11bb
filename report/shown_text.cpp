// Decoding and escaping texts from outside (see shown_text.h).
#include "report/shown_text.h"

#include <cstdint>

#include "platform/dos/codepage.h"

namespace {

// Turns bytes into text that can be shown. utf8_text maps code page 437 to UTF-8, while
// escaped_utf8 and stored_text_shown keep readable characters and pass the other bytes to
// put_escaped_byte. escaped_utf8 steps through its input one sequence at a time, as
// sequence_length measures it.
constexpr char hex_digits[] = "0123456789abcdef";

void put_escaped_byte(std::string &out, unsigned char c) {
    out += "\\x";
    out += hex_digits[c >> 4];
    out += hex_digits[c & 15];
}

// The length of the well-formed UTF-8 sequence at the start of s, or 0 (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF); code gets its code point.
std::size_t sequence_length(std::string_view s, uint32_t &code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Reads the first byte without a check, so s must not be empty; escaped_utf8 calls this only
    // while bytes remain.
    const unsigned char lead = byte(0);
    std::size_t length;
    uint32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = code << 6 | (byte(i) & 0x3F);
    }
    // min refuses overlong forms: E0 80 AF passes the checks of its single bytes but gives 0x2F,
    // below 0x800.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool is_control(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

}  // namespace

std::string utf8_text(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size());
    for (unsigned char c : cp437) {
        if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else
            out += dos::internal::utf8_from_cp437(c);
    }
    return out;
}

std::string escaped_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        uint32_t code = 0;
        const std::size_t length = sequence_length(bytes, code);
        if (length == 0 || is_control(code)) {
            // A malformed sequence gives up one byte and decoding starts again at the next, so E9
            // 6C becomes \xe9 and then a plain l. A control character is escaped whole: U+0085
            // becomes \xc2\x85.
            for (std::size_t i = 0; i < (length ? length : 1); ++i)
                put_escaped_byte(out, static_cast<unsigned char>(bytes[i]));
            bytes.remove_prefix(length ? length : 1);
        } else {
            out.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string stored_text_shown(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        // The quote and the backslash are escaped too, so a backslash in the result can only start
        // an escape and a quote can only be one of the outer two.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            out += static_cast<char>(c);
        else
            put_escaped_byte(out, c);
    }
    return out + "\"";
}
