// The item records on their own: stepping, clamping, what an item shows, and how the current
// item moves over hidden items and labels. No graphics device is needed.
#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/menu_parts.h"

namespace {

using item3 = menu_item_with<3>;

// Everything not set here, such as the position, is zero. The item is visible, and a text too long
// for the buffer is cut with its final zero byte kept.
menu_item make_item(uint16_t type, uint16_t size, int32_t min, int32_t max, int32_t value,
                    const char *text = "") {
    menu_item item{};
    item.type = type;
    item.visible = 1;
    item.size = size;
    item.min = min;
    item.max = max;
    item.value = value;
    std::strncpy(item.text, text, sizeof item.text - 1);
    return item;
}

// Each record is an item followed by its option texts, so the distance between items depends on
// the option count passed in. Any other count than item3's 3 would give an address that is not the
// second item.
TEST(MenuRecords, ItemsAreWalkedWithAStrideOfTheOptionCount) {
    item3 items[2] = {{make_item(MENU_CHOICE, 3, 0, 0, 0), {"a", "b", "c"}},
                      {make_item(MENU_CHOICE, 3, 0, 0, 0), {"d", "e", "f"}}};
    menu_item *second = menu_item_at(items, 1, 3);
    EXPECT_EQ(second, &items[1].item);
    EXPECT_STREQ(menu_item_option(second, 2), "f");
}

// Size 7 means the values 0 to 6, so 5 steps to 6 and then back to 0. Stepping needs only size and
// value; this item has no option texts behind it.
TEST(MenuRecords, StepChoiceWrapsAfterTheLastOptionInUse) {
    menu_item item = make_item(MENU_CHOICE, 7, 0, 0, 5);
    step_choice(&item);
    EXPECT_EQ(item.value, 6);
    step_choice(&item);
    EXPECT_EQ(item.value, 0);
    step_choice(&item);
    EXPECT_EQ(item.value, 1);
}

TEST(MenuRecords, ClampingByKind) {
    // Size limits a choice and min and max limit a number, so each case fills in the fields its
    // kind uses and leaves the others at 0.
    struct clamp_case {
        const char *what;
        uint16_t type, size;
        int32_t min, max, value;
        int32_t clamped;
    };
    // A choice ends at size - 1, so 9 with size 7 becomes 6, and size 0 gives 0 rather than -1.
    // With min 10 and max 0, the value 5 must come out as 10, so the lower bound has the last
    // word.
    const clamp_case cases[] = {
        {"choice above size", MENU_CHOICE, 7, 0, 0, 9, 6},
        {"choice at size", MENU_CHOICE, 7, 0, 0, 7, 6},
        {"choice negative", MENU_CHOICE, 7, 0, 0, -3, 0},
        {"choice of size 0", MENU_CHOICE, 0, 0, 0, 4, 0},
        {"number above max", MENU_NUMBER, 5, -10, 100, 101, 100},
        {"number below min", MENU_NUMBER, 5, -10, 100, -11, -10},
        {"number in range", MENU_NUMBER, 5, -10, 100, 7, 7},
        {"number, 32-bit range", MENU_NUMBER, 12, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN},
        {"number, max below min: min wins", MENU_NUMBER, 5, 10, 0, 5, 10},
        {"masked number is left alone", MENU_MASKED_NUMBER, 5, 0, 10, 99, 99},
        {"label is left alone", MENU_LABEL, 0, 0, 0, 42, 42},
    };
    for (const clamp_case &c : cases) {
        SCOPED_TRACE(c.what);
        menu_item item = make_item(c.type, c.size, c.min, c.max, c.value);
        clamp_item(&item);
        EXPECT_EQ(item.value, c.clamped);
    }
}

TEST(MenuRecords, TextClampingCutsToSizeAndNeverBeyondTheBuffer) {
    menu_item text = make_item(MENU_TEXT, 4, 0, 0, 0, "abcdefgh");
    clamp_item(&text);
    EXPECT_STREQ(text.text, "abcd");

    // The same size and text as above, but a masked text is not cut by clamping.
    menu_item masked = make_item(MENU_MASKED_TEXT, 4, 0, 0, 0, "abcdefgh");
    clamp_item(&masked);
    EXPECT_STREQ(masked.text, "abcdefgh");

    // A size beyond the record is capped: a full, unterminated text ends at 30 characters.
    menu_item big = make_item(MENU_TEXT, 500, 0, 0, 0);
    // This fills the buffer to its last byte with no zero byte, so strlen may only be called once
    // clamp_item has ended the text.
    std::memset(big.text, 'x', sizeof big.text);
    clamp_item(&big);
    EXPECT_EQ(std::strlen(big.text), 30u);
}

// Both number kinds are capped at 29 characters and both text kinds at 30. Each limit is tried at
// its edge: 29 and 30 for a number, 30 and 31 for a text. Sizes below the cap come back unchanged.
TEST(MenuRecords, FieldSizesAreCappedSoTheTextBufferHoldsThem) {
    struct size_case {
        uint16_t type, size, capped;
    };
    const size_case cases[] = {
        {MENU_NUMBER, 29, 29}, {MENU_NUMBER, 30, 29}, {MENU_MASKED_NUMBER, 65535, 29},
        {MENU_TEXT, 30, 30},   {MENU_TEXT, 31, 30},   {MENU_MASKED_TEXT, 3, 3},
    };
    for (const size_case &c : cases) {
        menu_item item = make_item(c.type, c.size, 0, 0, 0);
        EXPECT_EQ(field_size(&item), c.capped) << "kind " << c.type << " size " << c.size;
    }
}

TEST(MenuRecords, ShownTextByKind) {
    // The choice stands apart from the table because its option texts must follow it in memory. A
    // shown_case holds a bare menu_item, which has none.
    item3 choice{make_item(MENU_CHOICE, 3, 0, 0, 1), {"Ao Acaso", "1", "2"}};
    struct shown_case {
        const char *what;
        menu_item item;
        const char *shown;
    };
    // The masked number hides its sign as well: -42 has three characters and shows three stars.
    // The numbers are given no text, so what is shown comes from the value.
    const shown_case cases[] = {
        {"number", make_item(MENU_NUMBER, 12, INT32_MIN, INT32_MAX, INT32_MIN), "-2147483648"},
        {"masked number", make_item(MENU_MASKED_NUMBER, 5, -99, 99, -42), "***"},
        {"text", make_item(MENU_TEXT, 10, 0, 0, 0, "Ana"), "Ana"},
        {"masked text", make_item(MENU_MASKED_TEXT, 10, 0, 0, 0, "segredo"), "*******"},
        {"label", make_item(MENU_LABEL, 0, 0, 0, 0, "Problema"), "Problema"},
    };
    char shown[32];
    for (const shown_case &c : cases) {
        SCOPED_TRACE(c.what);
        // An option count of 0 is enough here, since none of these kinds reads option texts.
        menu_item_shown_text(&c.item, 0, shown);
        EXPECT_STREQ(shown, c.shown);
    }

    menu_item_shown_text(&choice.item, 3, shown);
    EXPECT_STREQ(shown, "1");
    // A value outside the item's option texts shows nothing instead of reading past them.
    for (int32_t outside : {3, -1, 1000}) {
        choice.item.value = outside;
        menu_item_shown_text(&choice.item, 3, shown);
        EXPECT_STREQ(shown, "") << outside;
    }
}

TEST(MenuRecords, MaskTextKeepsTheLength) {
    // The space and the byte above 127 are masked like the letters, so four characters give four
    // stars. The text is overwritten in place.
    char text[] = "a b\x90";
    mask_text(text);
    EXPECT_STREQ(text, "****");
}

// Five items: a label, a choice, a hidden number, a text, a hidden choice.
struct NavigationFixture : testing::Test {
    item3 items[5] = {
        {make_item(MENU_LABEL, 0, 0, 0, 0, "L"), {}},
        {make_item(MENU_CHOICE, 3, 0, 0, 0), {"a", "b", "c"}},
        {make_item(MENU_NUMBER, 3, 0, 9, 0), {}},
        {make_item(MENU_TEXT, 3, 0, 0, 0), {}},
        {make_item(MENU_CHOICE, 3, 0, 0, 0), {}},
    };
    // SetUp fills only the fields that navigation uses; the rest stay zero.
    menu_state menu{};

    void SetUp() override {
        items[2].item.visible = 0;
        items[4].item.visible = 0;
        menu.items = items;
        menu.count = 5;
        menu.options_per_item = 3;
        // The index and the pointer describe the same item and must be set together; move checks
        // that they still agree after every step.
        menu.current_index = 0;
        menu.current = &items[0].item;
    }
    // Takes one step, then goes on in the same direction until a selectable item is reached.
    // Passing the same function to both calls is what keeps a backward move from turning round at
    // a hidden item.
    int16_t move(void (*step)(menu_state *)) {
        step(&menu);
        step_to_selectable(&menu, step);
        EXPECT_EQ(menu.current, menu_item_at(items, menu.current_index, 3));
        return menu.current_index;
    }
};

TEST_F(NavigationFixture, StepsPassOverLabelsAndHiddenItemsWithWrap) {
    // No step is taken first here: the menu starts on the label at index 0, and the search alone
    // brings it to 1.
    step_to_selectable(&menu, next_menu_item);
    EXPECT_EQ(menu.current_index, 1);
    EXPECT_EQ(move(next_menu_item), 3);
    // From 3 the way leads past the hidden 4, wraps to the label at 0 and ends at 1. Backwards
    // from 1 it passes 0 and 4 and ends at 3.
    EXPECT_EQ(move(next_menu_item), 1);
    EXPECT_EQ(move(prev_menu_item), 3);
    EXPECT_EQ(move(prev_menu_item), 1);
}

// With the choice hidden and the text turned into a label, nothing can be selected. The search
// must still end, and it leaves the current item on one that is not selectable.
TEST_F(NavigationFixture, AMenuWithoutSelectableItemsDoesNotHang) {
    items[1].item.visible = 0;
    items[3].item.type = MENU_LABEL;
    step_to_selectable(&menu, next_menu_item);
    EXPECT_FALSE(menu_item_selectable(menu.current));
}

}  // namespace
