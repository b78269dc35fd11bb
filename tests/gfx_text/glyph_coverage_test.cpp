// Every letter that the programs' texts use has a glyph in the stroked font, and every code
// page 437 character has one in the bitmap faces.
#include <cstring>
#include <string>
#include <vector>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "tests/gfx_text/text_fixture.h"

namespace {

// Texts in code page 437, as the screens and the introduction pages write them.
const char *const system_texts[] = {
    "cres. at\x82",
    "OP\x80\x99"
    "ES VERDANTO",
    "BARRA DE ESPA\x80OS",
    "Barra de Espa\x87os para o menu",
    "Tem a certeza? - S/N",
    "Quantidade em mg/l",
    "O Resultado Entrou Para A Tabela de Scores",
    "Ol\xa0! \x90 a tua vez: p\x83ntano, \x85 tarde, voc\x88, n\xa1vel, av\xa2, av\x93, \xa3til, "
    "ag\x81"
    "entar, a\x87\xa3"
    "car, \x80"
    "ENTRO, 7.760m (S/N)",
};

// The stroked style that the screens use: the size-4 "M" scaled to a 40 x 25 grid on VGA.
void use_screen_style() {
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    gfx::setusercharsize(16, gfx::textwidth("M"), 19, gfx::textheight("M"));
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 0);
}

// The letters of code page 437 above ASCII.
std::vector<unsigned char> cp437_letters() {
    std::vector<unsigned char> letters;
    for (int c = 128; c <= 168; ++c)
        if (c < 155 || c > 158)  // leaves out the currency signs
            letters.push_back(static_cast<unsigned char>(c));
    for (int c = 224; c <= 238; ++c)
        if (c != 236)  // leaves out ∞
            letters.push_back(static_cast<unsigned char>(c));
    return letters;
}

class StrokedCoverage : public TextScreen {};

TEST_F(StrokedCoverage, EveryCharacterOfTheSystemTextsHasAGlyphThatDraws) {
    use_screen_style();
    for (const char *text : system_texts) {
        for (const char *p = text; *p; ++p) {
            const char one[2] = {*p, 0};
            SCOPED_TRACE(std::string("text \"") + text + "\", byte " +
                         std::to_string(static_cast<unsigned char>(*p)));
            EXPECT_GT(gfx::textwidth(one), 0);
            const ink_box box = draw_and_measure(100, 100, one);
            EXPECT_EQ(box.empty(), *p == ' ');
        }
    }
}

TEST_F(StrokedCoverage, EveryCodePage437LetterHasAGlyphThatDraws) {
    use_screen_style();
    for (unsigned char c : cp437_letters()) {
        const char one[2] = {static_cast<char>(c), 0};
        SCOPED_TRACE("byte " + std::to_string(c));
        EXPECT_GT(gfx::textwidth(one), 0);
        EXPECT_FALSE(draw_and_measure(100, 100, one).empty());
    }
}

// The face reaches outside the text height (descenders, cedillas, slashes, brackets, the
// accents of capitals), and the ink box that the library reports takes in exactly the pixels
// that every glyph sets, at the sizes the screens use and far beyond: a screen that blanks a
// text through that box leaves nothing of it behind.
TEST_F(StrokedCoverage, TheInkBoxIsExactlyWhatEveryGlyphSetsAtEverySize) {
    struct size {
        int multy, divy;  // of the size-4 face
    };
    for (const size &s : {size{1, 1}, size{19, 7}, size{32, 7}, size{10, 4}, size{10, 1}}) {
        gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
        gfx::setusercharsize(1, 1, s.multy, s.divy);
        gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 0);
        for (int c = 1; c < 256; ++c) {
            SCOPED_TRACE("byte " + std::to_string(c) + " at " + std::to_string(s.multy) + "/" +
                         std::to_string(s.divy));
            const char one[2] = {static_cast<char>(c), 0};
            EXPECT_EQ(reported_ink(100, 100, one), draw_and_measure(100, 100, one));
        }
    }
}

// An accented letter is its base letter, whole, with the accent: an accent above reaches
// higher than the base (on an i, whose dot it replaces, higher than the x-height; on a
// capital above the capitals), a cedilla hangs below the baseline.
TEST_F(StrokedCoverage, AccentedLettersAreTheWholeBaseLetterWithTheirAccent) {
    use_screen_style();
    struct pair {
        unsigned char accented;
        char base;
        enum { above, on_dotless_i, below } where;
    };
    const pair pairs[] = {
        {0xa0, 'a', pair::above},        {0x85, 'a', pair::above},
        {0x83, 'a', pair::above},        {0x84, 'a', pair::above},
        {0x86, 'a', pair::above},        {0x82, 'e', pair::above},
        {0x88, 'e', pair::above},        {0x89, 'e', pair::above},
        {0x8a, 'e', pair::above},        {0xa1, 'i', pair::on_dotless_i},
        {0x8b, 'i', pair::on_dotless_i}, {0x8c, 'i', pair::on_dotless_i},
        {0x8d, 'i', pair::on_dotless_i}, {0xa2, 'o', pair::above},
        {0x93, 'o', pair::above},        {0x94, 'o', pair::above},
        {0x95, 'o', pair::above},        {0xa3, 'u', pair::above},
        {0x81, 'u', pair::above},        {0x96, 'u', pair::above},
        {0x97, 'u', pair::above},        {0xa4, 'n', pair::above},
        {0x87, 'c', pair::below},        {0x80, 'C', pair::below},
        {0x90, 'E', pair::above},        {0x99, 'O', pair::above},
        {0x8e, 'A', pair::above},        {0x8f, 'A', pair::above},
        {0x9a, 'U', pair::above},        {0xa5, 'N', pair::above},
    };
    const int x_height_top = draw_and_measure(100, 100, "n").top;
    for (const pair &p : pairs) {
        SCOPED_TRACE("byte " + std::to_string(p.accented));
        const char accented[2] = {static_cast<char>(p.accented), 0};
        const char base[2] = {p.base, 0};
        const ink_box plain = draw_and_measure(100, 100, base);
        const std::vector<unsigned char> plain_pixels = screen_snapshot();
        const ink_box marked = draw_and_measure(100, 100, accented);
        const std::vector<unsigned char> marked_pixels = screen_snapshot();
        EXPECT_NE(marked_pixels, plain_pixels);
        // The i loses its dot to the accent; every other base letter is there whole.
        if (p.where != pair::on_dotless_i) {
            for (std::size_t i = 0; i < plain_pixels.size(); ++i) {
                ASSERT_TRUE(plain_pixels[i] == 0 || marked_pixels[i] != 0)
                    << "a stroke of the base letter is missing";
            }
        }
        switch (p.where) {
        case pair::above:
            EXPECT_LT(marked.top, plain.top);
            EXPECT_EQ(marked.bottom, plain.bottom);
            break;
        case pair::on_dotless_i: EXPECT_LT(marked.top, x_height_top); break;
        case pair::below:
            EXPECT_EQ(marked.top, plain.top);
            EXPECT_GT(marked.bottom, plain.bottom);
            break;
        }
    }
}

class BitmapCoverage : public TextScreen {};

// Every code but NUL, the blank and the no-break space has ink in the default font and in
// the three console cell faces.
TEST_F(BitmapCoverage, EveryPrintableCodePage437CharacterHasInkInEveryFace) {
    for (int c = 1; c < 255; ++c) {
        if (c == ' ') continue;
        SCOPED_TRACE("byte " + std::to_string(c));
        const char one[2] = {static_cast<char>(c), 0};
        EXPECT_FALSE(draw_and_measure(10, 10, one).empty()) << "default font";
        for (int cell : {8, 14, 16}) {
            gfx::cleardevice();
            gfx::draw_char_cell(10, 10, static_cast<unsigned char>(c), cell, gfx::WHITE,
                                gfx::BLACK);
            EXPECT_GT(count_colour(gfx::WHITE), 0) << cell << "-line face";
        }
    }
}

}  // namespace
