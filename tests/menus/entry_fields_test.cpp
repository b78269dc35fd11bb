// Number and text fields edited through a menu: what each field takes, what it stores, and
// when the bell rings.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "headless_session.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/field_entry.h"
#include "toolkit/menus/menu.h"

namespace {

using item1 = menu_item_with<1>;

// Every label is zeroed first, so any byte not set below is 0. Each text is copied with its
// terminator and must fit the label's own array.
void plain_labels(menu_label labels[8]) {
    std::memset(labels, 0, 8 * sizeof(menu_label));
    const char *texts[8] = {"Campos", "", "", "ESPACO", "ENTER", "S", "Sair? S/N", ""};
    // Labels 3 and 4 carry the space character and 13, the Space and Enter that the key scripts in
    // these tests type.
    const uint8_t keys[8][2] = {{0, 0},  {0, 72},  {0, 80},  {' ', 0},
                                {13, 0}, {'S', 0}, {'S', 0}, {'N', 0}};
    for (int i = 0; i < 8; ++i) {
        std::strcpy(labels[i].text, texts[i]);
        labels[i].key[0] = keys[i][0];
        labels[i].key[1] = keys[i][1];
        labels[i].x = labels[i].y = -1;
    }
}

// Holds copies, so it stays valid once the session that produced it has ended.
struct edit_result {
    menu_item item;
    int bells;
    point at;  // where the field's text starts on the device
};

// Opens a menu of this one field, activates it, types `typed`, and accepts the entry and the menu.
edit_result edit(menu_item field, const std::string &typed) {
    // The menu edits this array, not the caller's field, so the outcome is read back from
    // items[0].
    item1 items[1] = {{field, {""}}};
    menu_label labels[8];
    plain_labels(labels);
    // Space activates the field, the first Enter ends the entry and the second accepts the menu.
    // In `typed`, quoted parts are characters and bare words are key names: "-5" in quotes makes
    // the script Space "-5" Enter Enter.
    start_headless_session("Space " + typed + " Enter Enter");
    EXPECT_EQ(menu_run(items, 1, 1, labels, nullptr, 0), 1);
    edit_result result{items[0].item, 0, device_point(field.x, field.y)};
    // Bells are filled in last because the events are returned only by ending the session, after
    // the item and position have been taken.
    result.bells = count_events(end_headless_session(), "bell");
    return result;
}

// The text is printed from the value, so a field starts with the two in agreement. An entry that
// is refused must leave both as they were.
menu_item number_field(int32_t min, int32_t max, uint16_t size, int32_t value,
                       uint16_t kind = MENU_NUMBER) {
    menu_item item{kind, 100, 80, 1, size, min, max, value, ""};
    std::snprintf(item.text, sizeof item.text, "%d", static_cast<int>(value));
    return item;
}

// Value and text are checked separately because they can differ: a lone minus stores 0 but leaves
// "-" as the text. The bell rings once in each case where the old value is kept, and not at all
// where a key is merely ignored.
TEST(NumberField, SignsDigitsSizeAndRange) {
    struct number_case {
        const char *what;
        int32_t min, max;
        uint16_t size;
        int32_t value;
        std::string typed;
        int32_t stored;
        const char *text;
        int bells;
    };
    // Any number of zeros is still 0 and within 0 to 9, so the range cannot refuse the entry and
    // the test sees just the length limit: 29 of the 35 are kept.
    const std::string zeros35(35, '0');
    // A sign uses up one place: at size 3, "-123" keeps the minus, 1 and 2, giving -12. With max
    // -1, the plus of "+5" is dropped and the 5 left over is out of range, so -7 stays and the
    // bell rings. The eleven nines fit in size 29, so it is their value that is refused, not their
    // length.
    const number_case cases[] = {
        {"min 0 refuses the minus", 0, 99, 3, 7, "\"-5\"", 5, "5", 0},
        {"max below 0 refuses the plus", -99, -1, 3, -7, "\"+5\"", -7, "-7", 1},
        {"a lone minus is 0", -50, 50, 3, 7, "-", 0, "-", 0},
        {"a lone plus is 0", -50, 50, 3, 7, "+", 0, "+", 0},
        {"size 3: minus and two digits", -999, 999, 3, 0, "\"-123\"", -12, "-12", 0},
        {"size 3: three digits", -999, 999, 3, 0, "\"1234\"", 123, "123", 0},
        {"a sign only first", -999, 999, 3, 0, "\"5-+\"", 5, "5", 0},
        {"empty keeps the value", 0, 99, 3, 42, "", 42, "42", 1},
        {"above max is refused", 0, 99, 3, 42, "\"150\"", 42, "42", 1},
        {"below min is refused", 10, 99, 3, 42, "\"5\"", 42, "42", 1},
        {"backspace edits, and does nothing on empty", 0, 999, 3, 0,
         "Backspace \"12\" Backspace \"3\"", 13, "13", 0},
        {"letters and extended keys are ignored", 0, 999, 3, 0, "\"1a\" Up Left F1 Del \"2\"", 12,
         "12", 0},
        {"the lowest 32-bit number", INT32_MIN, INT32_MAX, 11, 0, "\"-2147483648\"", INT32_MIN,
         "-2147483648", 0},
        {"beyond 32 bits is refused", INT32_MIN, INT32_MAX, 29, 5, "\"99999999999\"", 5, "5", 1},
        {"size capped at 29", 0, 9, 40, 3, "\"" + zeros35 + "\"", 0,
         "00000000000000000000000000000", 0},
    };
    for (const number_case &c : cases) {
        SCOPED_TRACE(c.what);
        edit_result r = edit(number_field(c.min, c.max, c.size, c.value), c.typed);
        EXPECT_EQ(r.item.value, c.stored);
        EXPECT_STREQ(r.item.text, c.text);
        EXPECT_EQ(r.bells, c.bells);
    }
}

// Range and value are 0, as the text cases check only the text. `text` must fit the item's array,
// since it is copied without a limit.
menu_item text_field(uint16_t size, const char *text, uint16_t kind = MENU_TEXT) {
    menu_item item{kind, 100, 80, 1, size, 0, 0, 0, ""};
    std::strcpy(item.text, text);
    return item;
}

TEST(TextField, PrintableLowerHalfUpToSize) {
    struct text_case {
        const char *what;
        uint16_t size;
        const char *old_text;
        std::string typed;
        const char *stored;
    };
    // The accented letters are two UTF-8 bytes each and leave nothing behind, while the tilde
    // after them is kept. Three Backspaces on "ab" go one past empty, and the "c" typed next must
    // still be taken.
    const text_case cases[] = {
        {"an entry replaces the text", 10, "old", "\"Ana Rita\"", "Ana Rita"},
        {"empty keeps the text", 10, "old", "", "old"},
        {"size 3", 3, "", "\"abcd\"", "abc"},
        {"accented letters are refused", 10, "", "\"a\xC3\xA9\xC3\x87~b\"", "a~b"},
        {"control keys and arrows are ignored", 10, "", "\"a\" Tab Esc Up Right \"b\"", "ab"},
        {"backspace edits, and does nothing on empty", 10, "",
         "\"ab\" Backspace Backspace Backspace \"c\"", "c"},
        {"size capped at 30", 40, "", "\"" + std::string(35, 'x') + "\"",
         "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    };
    for (const text_case &c : cases) {
        SCOPED_TRACE(c.what);
        edit_result r = edit(text_field(c.size, c.old_text), c.typed);
        EXPECT_STREQ(r.item.text, c.stored);
        // An empty entry is silent here, whereas an empty number entry rings.
        EXPECT_EQ(r.bells, 0);
    }
}

// The screen as the library holds it.
std::vector<uint8_t> framebuffer_pixels() {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    // The pixels are copied, so a saved screen does not change when more is drawn. One byte is
    // taken per pixel, with the rows following each other without gaps.
    return {fb.pixels, fb.pixels + fb.width * fb.height};
}

// An entry whose letters reach below the baseline and above the capitals, across the field
// box's edges: each Backspace gives back the screen of the entry one character shorter, the
// box's frame included, and the finished field gives back the screen before the field.
TEST(FieldEntry, BackspaceAndFinishTakeAwayEveryPixelOfTheEntry) {
    for (const char *typed : {"gjpqy", "(S/N)_", "a,b;c|{}"}) {
        SCOPED_TRACE(typed);
        start_headless_session("");
        lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25);
        const std::vector<uint8_t> before = framebuffer_pixels();
        char entry[text_field_size_limit + 2];
        field_entry field;
        field_entry_start(&field, 100, 200, 10, false, entry, 'M', 4);
        // while_typing[n] is the screen with n characters entered, and index 0 is the empty box.
        // "gjpqy" thus gives six screens.
        std::vector<std::vector<uint8_t>> while_typing{framebuffer_pixels()};
        for (const char *c = typed; *c; ++c) {
            field_entry_append(&field, *c);
            while_typing.push_back(framebuffer_pixels());
        }
        // Going from length n, one Backspace must bring back screen n - 1. The loop stops once the
        // entry is empty, so it never backspaces an empty field.
        for (std::size_t length = while_typing.size() - 1; length > 0; --length) {
            field_entry_backspace(&field, 2);
            EXPECT_EQ(framebuffer_pixels(), while_typing[length - 1]) << "at length " << length;
        }
        // The Backspaces emptied the entry, so it is typed again: finishing has to clear a full
        // one, not just the box.
        for (const char *c = typed; *c; ++c) field_entry_append(&field, *c);
        field_entry_finish(&field);
        EXPECT_EQ(framebuffer_pixels(), before);
        end_headless_session();
    }
}

// After Enter the menu shows a masked field's stored value or text as stars, highlighted.
TEST(MaskedFields, TheMenuShowsOneStarPerCharacter) {
    struct masked_case {
        menu_item field;
        std::string typed;
        const char *stars;
    };
    // The minus counts as a character, so -42 gives three stars. The empty entry keeps the stored
    // 7, which shows as one star.
    const masked_case cases[] = {
        {number_field(-99, 99, 3, 0, MENU_MASKED_NUMBER), "\"-42\"", "***"},
        {number_field(0, 99, 3, 7, MENU_MASKED_NUMBER), "", "*"},
        {text_field(10, "", MENU_MASKED_TEXT), "\"segredo\"", "*******"},
    };
    for (const masked_case &c : cases) {
        SCOPED_TRACE(c.stars);
        item1 items[1] = {{c.field, {""}}};
        menu_label labels[8];
        plain_labels(labels);
        start_headless_session("Space " + c.typed + " Enter Enter");
        EXPECT_EQ(menu_run(items, 1, 1, labels, nullptr, 0), 1);
        point at = device_point(100, 80);
        int w = gfx::textwidth(c.stars), h = gfx::textheight(c.stars);
        // The region lies just inside the highlight frame, so it holds only the stars and their
        // background. The frame's right edge is checked by the pixel at x + w below.
        EXPECT_TRUE(region_shows_text(at.x - 3, at.y - 1, at.x + w - 1, at.y + h + 3, at.x, at.y,
                                      c.stars, 1));
        EXPECT_EQ(gfx::getpixel(at.x + w, at.y + h / 2), 2u);
        end_headless_session();
    }
}

// While a masked field is edited, its entry shows as stars: the screen is the same as that of
// a plain field into which the stars themselves were typed.
TEST(MaskedFields, StarsStandInForTheCharactersWhileTyping) {
    // Filled in by each snapshot while its graphics are open, since the comparison comes after
    // both sessions have ended. Both fields sit at the same place, so the second run sets the same
    // values.
    point at{};
    int stars_width = 0, box_bottom = 0;
    auto snapshot_while_typing = [&](uint16_t kind, const char *typed, const char *suffix) {
        item1 items[1] = {{text_field(10, "", kind), {""}}};
        menu_label labels[8];
        plain_labels(labels);
        // @snap comes after the typed characters and before the first Enter, so the picture shows
        // the field still being edited.
        std::string snap = session_file_path(suffix);
        start_headless_session(std::string("Space \"") + typed + "\" @snap " + snap +
                               " Enter Enter");
        menu_run(items, 1, 1, labels, nullptr, 0);
        // The field's box and entry, up to where the cursor blinks.
        at = device_point(100, 80);
        stars_width = gfx::textwidth("***");
        box_bottom = at.y + gfx::textheight("M") + 4;
        end_headless_session();
        return read_png(snap);
    };
    // Both entries have three characters, so the stars and the cursor fall in the same places.
    rgb_picture masked = snapshot_while_typing(MENU_MASKED_TEXT, "ab1", ".masked.png");
    rgb_picture plain = snapshot_while_typing(MENU_TEXT, "***", ".plain.png");
    ASSERT_FALSE(masked.pixels.empty());
    ASSERT_EQ(masked.width, plain.width);
    ASSERT_EQ(masked.height, plain.height);

    int differing = 0, drawn = 0;
    // The columns stop before x + stars_width because the blinking cursor could be on in one
    // picture and off in the other.
    for (int y = at.y - 2; y <= box_bottom; ++y)
        for (int x = at.x - 4; x < at.x + stars_width; ++x) {
            differing += masked.at(x, y) != plain.at(x, y);
            // Pixel (0, 0) serves as the background. Without this count, two blank pictures would
            // pass as equal.
            drawn += masked.at(x, y) != masked.at(0, 0);
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0);
}

}  // namespace
