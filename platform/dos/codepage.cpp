// Code page 437, the character set of the PC's screen and keyboard, against Unicode.
#include "platform/dos/codepage.h"

namespace dos::internal {
namespace {

// What each byte shows on the screen: the control codes have glyphs of their own.
constexpr char32_t glyphs[256] = {
    U' ',      U'☺', U'☻',  U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○',  U'◙', U'♂', U'♀', U'♪', U'♫',
    U'☼',      U'►', U'◄',  U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑',  U'↓', U'→', U'←', U'∟', U'↔',
    U'▲',      U'▼', U' ',  U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',',
    U'-',      U'.', U'/',  U'0', U'1', U'2', U'3', U'4', U'5', U'6',  U'7', U'8', U'9', U':', U';',
    U'<',      U'=', U'>',  U'?', U'@', U'A', U'B', U'C', U'D', U'E',  U'F', U'G', U'H', U'I', U'J',
    U'K',      U'L', U'M',  U'N', U'O', U'P', U'Q', U'R', U'S', U'T',  U'U', U'V', U'W', U'X', U'Y',
    U'Z',      U'[', U'\\', U']', U'^', U'_', U'`', U'a', U'b', U'c',  U'd', U'e', U'f', U'g', U'h',
    U'i',      U'j', U'k',  U'l', U'm', U'n', U'o', U'p', U'q', U'r',  U's', U't', U'u', U'v', U'w',
    U'x',      U'y', U'z',  U'{', U'|', U'}', U'~', U'⌂', U'Ç', U'ü',  U'é', U'â', U'ä', U'à', U'å',
    U'ç',      U'ê', U'ë',  U'è', U'ï', U'î', U'ì', U'Ä', U'Å', U'É',  U'æ', U'Æ', U'ô', U'ö', U'ò',
    U'û',      U'ù', U'ÿ',  U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',  U'á', U'í', U'ó', U'ú', U'ñ',
    U'Ñ',      U'ª', U'º',  U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«',  U'»', U'░', U'▒', U'▓', U'│',
    U'┤',      U'╡', U'╢',  U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜',  U'╛', U'┐', U'└', U'┴', U'┬',
    U'├',      U'─', U'┼',  U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠',  U'═', U'╬', U'╧', U'╨', U'╤',
    U'╥',      U'╙', U'╘',  U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█',  U'▄', U'▌', U'▐', U'▀', U'α',
    U'ß',      U'Γ', U'π',  U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω',  U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡',      U'±', U'≥',  U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙',  U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',
};

// Letters that the code page lacks, typed all the same in Portuguese names: the bare letter in
// the same case, so that "Álvaro" stays a capitalised name. The code page has every other
// lower-case accented letter of the language; of the capitals only Ç and É.
struct bare_letter {
    char32_t accented;
    char bare;
};
// Consulted only after the code page itself, so a letter that has a byte of its own keeps its
// accent.
constexpr bare_letter bare_letters[] = {
    {U'ã', 'a'}, {U'õ', 'o'}, {U'À', 'A'}, {U'Á', 'A'}, {U'Â', 'A'}, {U'Ã', 'A'}, {U'È', 'E'},
    {U'Ê', 'E'}, {U'Ë', 'E'}, {U'Ì', 'I'}, {U'Í', 'I'}, {U'Î', 'I'}, {U'Ï', 'I'}, {U'Ò', 'O'},
    {U'Ó', 'O'}, {U'Ô', 'O'}, {U'Õ', 'O'}, {U'Ù', 'U'}, {U'Ú', 'U'}, {U'Û', 'U'}, {U'Ý', 'Y'},
};

// Gives -1 when the letter is not in the list, which cp437_from_unicode passes on as its own
// answer.
int bare_letter_of(char32_t c) {
    for (const bare_letter &letter : bare_letters)
        if (letter.accented == c) return letter.bare;
    return -1;
}

}  // namespace

// Gives the byte for a character, or -1 when there is none. Printable ASCII is its own byte, é is
// found at 0x82, and ã, which is not in the table, becomes 0x61, the plain a.
int cp437_from_unicode(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    // Starts at 0x80, so the pictures shown for low bytes are not matched: ☺ gives -1 although
    // byte 0x01 shows it, and so does a control character such as a line feed.
    for (int i = 0x80; i < 0x100; ++i)
        if (glyphs[i] == c) return i;
    return bare_letter_of(c);
}

// The glyph that the byte shows, not a control code: byte 0x0A gives ◙, and byte 0 a space. The
// table has an entry for each value of the byte, so no range check is needed.
char32_t unicode_from_cp437(unsigned char c) { return glyphs[c]; }

// Three bytes are enough, since every glyph in the table lies below U+10000. Byte 0xDB shows █,
// U+2588, which becomes 0xE2 0x96 0x88.
std::string utf8_from_cp437(unsigned char c) {
    char32_t u = glyphs[c];
    std::string out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

// Decodes one character and returns how many bytes it took. The length must be at least 1, as the
// first byte is read before the length is looked at. Malformed input gives U+FFFD and takes one
// byte, so a caller's loop always moves on and the byte after it is tried afresh: 0xC3 0x41 yields
// U+FFFD, then A.
std::size_t decode_utf8(const char *text, std::size_t length, char32_t *out) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t count = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 0;
    // A count of 0 means a continuation byte or another value that cannot lead. The test against
    // the length comes before the following bytes are read, so a sequence cut off at the end of
    // the text is not read past it.
    if (count == 0 || count > length) {
        *out = 0xFFFD;
        return 1;
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For é, 0xC3 0xA9, the lead leaves 3, and 3 shifted by six with 0x29 added is 0xE9.
    char32_t value = count == 1 ? lead : lead & (0x7F >> count);
    for (std::size_t i = 1; i < count; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            *out = 0xFFFD;
            return 1;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    *out = value;
    return count;
}

}  // namespace dos::internal
