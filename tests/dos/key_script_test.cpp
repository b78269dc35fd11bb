/*
 * Checks how a key script's text becomes steps: key codes, waits and snapshots, or an error with a
 * line and a message. The key tests go through keys_of, which parses a script and keeps the codes
 * alone, while the step and error tests call the parser directly. The last test checks the code
 * page 437 conversions in both directions.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/key_script.h"
#include "platform/dos/internal.h"

namespace {

using platform::parse_key_script;
using platform::script_error;
using platform::script_step;

std::vector<uint16_t> keys_of(const std::string &script) {
    script_error error;
    std::vector<uint16_t> codes;
    for (const script_step &s : parse_key_script(script, error))
        if (s.what == script_step::kind::key) codes.push_back(s.code);
    EXPECT_EQ(error.line, 0) << error.message;
    return codes;
}

// A code holds the scan code in its high byte and the character in its low byte: S is 0x1F53 and s
// is 0x1F73, one key with two characters. Keys without a character, such as Up (0x4800), have a
// low byte of 0. Inside quotes # is a character, not the start of a comment.
TEST(KeyScript, NamesCharactersAndTextsGiveBiosCodes) {
    struct {
        const char *script;
        std::vector<uint16_t> codes;
    } cases[] = {
        {"Enter Space Esc Backspace Tab", {0x1C0D, 0x3920, 0x011B, 0x0E08, 0x0F09}},
        {"Up Down Left Right Home End PgUp PgDn Ins Del",
         {0x4800, 0x5000, 0x4B00, 0x4D00, 0x4700, 0x4F00, 0x4900, 0x5100, 0x5200, 0x5300}},
        {"F1 F10 enter", {0x3B00, 0x4400, 0x1C0D}},
        {"S s 4 .", {0x1F53, 0x1F73, 0x0534, 0x342E}},
        {"\"Ab 1\"", {0x1E41, 0x3062, 0x3920, 0x0231}},
        {"\"a\\\"b\\\\\"", {0x1E61, 0x2822, 0x3062, 0x2B5C}},
        {"# comment Enter\n  Esc # trailing\n\"#\"", {0x011B, 0x0423}},
    };
    for (const auto &c : cases) EXPECT_EQ(keys_of(c.script), c.codes) << c.script;
}

// Accented letters that the code page has come with scan code 0, so ç is just 0x87. Inside quotes
// € is dropped without an error; alone, as a key name, it is one.
TEST(KeyScript, TypedTextIsConvertedToCodePage437) {
    // ç é Ç are in the code page; the tilde vowels lose their accent; € has no form.
    EXPECT_EQ(keys_of("\"João€ çé\""),
              (std::vector<uint16_t>{0x244A, 0x186F, 0x1E61, 0x186F, 0x3920, 0x87, 0x82}));
    EXPECT_EQ(keys_of("Ç Õ ã"), (std::vector<uint16_t>{0x80, 0x184F, 0x1E61}));
    // A capital that the code page lacks keeps its case without its accent; É is kept.
    EXPECT_EQ(keys_of("\"Álvaro\" Ú Ê í É"),
              (std::vector<uint16_t>{0x1E41, 0x266C, 0x2F76, 0x1E61, 0x1372, 0x186F, 0x1655, 0x1245,
                                     0xA1, 0x90}));
}

TEST(KeyScript, WaitsAndSnapshotsKeepTheirPlace) {
    script_error error;
    auto steps = parse_key_script("@wait 1.5 Enter @snap \"a b.png\" @wait .25", error);
    // Stops here on failure, since the indexing below needs all four steps.
    ASSERT_EQ(error.line, 0);
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].what, script_step::kind::wait);
    // Seconds become microseconds: 1.5 gives 1500000.
    EXPECT_EQ(steps[0].wait_us, 1500000u);
    EXPECT_EQ(steps[1].code, 0x1C0D);
    EXPECT_EQ(steps[2].what, script_step::kind::snap);
    EXPECT_EQ(steps[2].file, "a b.png");
    EXPECT_EQ(steps[3].wait_us, 250000u);
}

TEST(KeyScript, ErrorsNameTheirLine) {
    struct {
        const char *script;
        int line;
        const char *says;
    } cases[] = {
        {"Enter\nNoSuchKey\n", 2, "unknown key name \"NoSuchKey\""},
        {"Enter\n\n@wait soon", 3, "bad number"},
        {"@wait -1", 1, "bad number"},
        {"@wait 2x", 1, "bad number"},
        {"Enter \"open\nEnter", 1, "unclosed quote"},
        {"Esc\n@snap", 2, "needs an argument"},
        {"Esc\n@snap \"\" Enter", 2, "needs a file name"},
        {"@press Enter", 1, "unknown command"},
        {"€", 1, "no key"},
    };
    for (const auto &c : cases) {
        // A fresh error for each case, so no line or message carries over from the one before.
        script_error error;
        parse_key_script(c.script, error);
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
    }
}

TEST(CodePage, DisplayAndTypingAgreeOnTheUpperHalf) {
    // The counter is an int because an unsigned char could never reach 0x100 and the loop would
    // not end.
    for (int b = 0x80; b < 0x100; ++b)
        EXPECT_EQ(dos::internal::cp437_from_unicode(
                      dos::internal::unicode_from_cp437(static_cast<unsigned char>(b))),
                  b);
    EXPECT_EQ(dos::internal::utf8_from_cp437(0x87), "ç");
    EXPECT_EQ(dos::internal::utf8_from_cp437(0xC4), "─");
    EXPECT_EQ(dos::internal::utf8_from_cp437(0), " ");
    // A character without a place in the code page gives -1, which no byte value can equal.
    EXPECT_EQ(dos::internal::cp437_from_unicode(U'\t'), -1);
}

}  // namespace
