// Menus other than the main one: arrow stand-ins, the callback's redraw flags, the legend's
// default positions and the border.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "headless_session.h"
#include "platform/graphics/graphics.h"
#include "toolkit/menus/menu.h"

namespace {

using item3 = menu_item_with<3>;

// The third-last zeros are min, max and value: a visible choice of three options, with option 0
// chosen. A choice keeps its range in size, so min and max stay unused at 0.
menu_item choice_at(int16_t x, int16_t y) { return {MENU_CHOICE, x, y, 1, 3, 0, 0, 0, ""}; }
// The range is 0 to 100. The text is "5" whatever value is given, so callers pass 5 to keep the
// stored text and the number in agreement.
menu_item number_at(int16_t x, int16_t y, int32_t value) {
    return {MENU_NUMBER, x, y, 1, 5, 0, 100, value, "5"};
}

void set_label(menu_label &label, const char *text, uint8_t character, uint8_t extended, int16_t x,
               int16_t y) {
    // Clearing the whole label first means the copy below, limited to one byte less than the
    // buffer, always ends in a zero byte, even when the text is too long.
    std::memset(&label, 0, sizeof label);
    std::strncpy(label.text, text, sizeof label.text - 1);
    // A key is a pair: a plain key has its character and a zero extended code, an arrow has a zero
    // character and its extended code.
    label.key[0] = character;
    label.key[1] = extended;
    label.x = x;
    label.y = y;
}

// Labels with every position at its default; the previous and next keys as given.
void default_labels(menu_label labels[8], uint8_t prev_char, uint8_t prev_ext, uint8_t next_char,
                    uint8_t next_ext) {
    // The order of the eight labels is fixed by index: title, previous, next, activate, accept,
    // quit, the quit question with its yes key, and the no key. A position of -1 asks for the
    // default, separately for x and y.
    set_label(labels[0], "T", 0, 0, -1, -1);
    set_label(labels[1], "A", prev_char, prev_ext, -1, -1);
    set_label(labels[2], "BB", next_char, next_ext, -1, -1);
    set_label(labels[3], "C", ' ', 0, -1, -1);
    set_label(labels[4], "D", 13, 0, -1, -1);
    set_label(labels[5], "E", 'Q', 0, -1, -1);
    set_label(labels[6], "?", 'Y', 0, -1, -1);
    set_label(labels[7], "", 'N', 0, -1, -1);
}

TEST(MenuKeys, LeftAndRightActAsTheArrowsOnlyWhenThoseAreTheKeys) {
    // Both choices start at option 0 and Space steps the current one, so the values tell where the
    // highlight was. 0 and 1 mean the arrow moved it to the second item; 1 and 0 mean the arrow
    // did nothing. Left reaches the second item from the first because the movement wraps round.
    struct key_case {
        const char *what;
        bool arrow_labels;
        const char *keys;
        int32_t first_value, second_value;
    };
    const key_case cases[] = {
        {"Right as Down", true, "Right Space Enter", 0, 1},
        {"Left as Up", true, "Left Space Enter", 0, 1},
        {"Right ignored", false, "Right Space Enter", 1, 0},
        {"Left ignored", false, "Left Space Enter", 1, 0},
        {"letter keys move", false, "d Space Enter", 0, 1},
    };
    for (const key_case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh items for every case, since menu_run changes the values in place.
        item3 items[2] = {{choice_at(20, 20), {"a", "b", "c"}},
                          {choice_at(20, 60), {"a", "b", "c"}}};
        menu_label labels[8];
        if (c.arrow_labels)
            default_labels(labels, 0, 72, 0, 80);
        else
            default_labels(labels, 'U', 0, 'D', 0);
        start_headless_session(c.keys);
        // The 3 is the number of option texts behind each item and must match item3, because the
        // menu walks the array with that stride. Leaving by Enter returns 1.
        EXPECT_EQ(menu_run(items, 2, 3, labels, nullptr, 0), 1);
        end_headless_session();
        EXPECT_EQ(items[0].item.value, c.first_value);
        EXPECT_EQ(items[1].item.value, c.second_value);
    }
}

// At the opening the choice gets a value past its options; after item 0's activation three
// numbers get 500 (above their max of 100), flagged 3, 0 and -1.
int out_of_range_callback(void *items, int16_t code, int8_t *flags) {
    // Code -1 marks the opening call and a code from 0 up is the index of the item just activated.
    // The flags array runs parallel to the items, and returning 0 lets the menu go on to the next
    // key.
    item3 *menu = static_cast<item3 *>(items);
    if (code == -1) {
        menu[0].item.value = 9;
        flags[0] = 1;
    } else if (code == 0) {
        // Three kinds of flag on equal values: 3 gets its number cut from 500 to 100, while 0 and
        // -1 leave 500 in the record and the old text on the screen.
        const int8_t given[] = {3, 0, -1};
        for (int i = 0; i < 3; ++i) {
            menu[1 + i].item.value = 500;
            flags[1 + i] = given[i];
        }
    }
    return 0;
}

TEST(MenuCallback, OnlyItemsFlaggedAboveZeroAreClampedAndRepainted) {
    item3 items[4] = {{choice_at(20, 20), {"a", "b", "c"}},
                      {number_at(20, 60, 5), {}},
                      {number_at(20, 100, 5), {}},
                      {number_at(20, 140, 5), {}}};
    menu_label labels[8];
    default_labels(labels, 0, 72, 0, 80);
    start_headless_session("Space Enter");
    EXPECT_EQ(menu_run(items, 4, 3, labels, out_of_range_callback, 0), 1);
    // 9 was clamped to 2 at the opening, so the activation wrapped to 0.
    EXPECT_EQ(items[0].item.value, 0);
    EXPECT_EQ(items[1].item.value, 100);
    EXPECT_EQ(items[2].item.value, 500);
    EXPECT_EQ(items[3].item.value, 500);

    // Screen checks have to come before end_headless_session. Item positions are logical points,
    // so they go through device_point before pixels are read.
    point repainted = device_point(20, 60);
    int w100 = gfx::textwidth("100");
    int h = gfx::textheight("100");
    EXPECT_TRUE(region_shows_text(repainted.x, repainted.y, repainted.x + w100 - 1,
                                  repainted.y + h - 1, repainted.x, repainted.y, "100", 1));
    for (int16_t y : {100, 140}) {
        // The region is as wide as "100" although "5" is expected, so a repaint with a longer text
        // would show up too.
        point left_alone = device_point(20, y);
        EXPECT_TRUE(region_shows_text(left_alone.x, left_alone.y, left_alone.x + w100 - 1,
                                      left_alone.y + h - 1, left_alone.x, left_alone.y, "5", 1))
            << "item at y " << y;
    }
    end_headless_session();
}

TEST(MenuLegend, BoxesTakeTheirDefaultPositionsPerCoordinate) {
    item3 items[1] = {{choice_at(20, 20), {"a", "b", "c"}}};
    menu_label labels[8];
    default_labels(labels, 0, 72, 0, 80);
    set_label(labels[1], "", 0, 72, -1, -1);       // no box, the key still works
    set_label(labels[3], "CCC", ' ', 0, 100, -1);  // x given, y by default
    start_headless_session("Space Enter");
    EXPECT_EQ(menu_run(items, 1, 3, labels, nullptr, 0), 1);
    EXPECT_EQ(items[0].item.value, 1);

    const int w = gfx::textwidth("M"), h = gfx::textheight("M");
    // b is the top of the legend's text, two text heights above the lowest row, when a label's y
    // is -1.
    const int max_x = device_max_x(), b = device_max_y() - 2 * h;
    const int w2 = label_width("BB"), w4 = label_width("D"), w5 = label_width("E");
    // r is where the quit text begins, counted from the right edge. With max_x 639 and both w and
    // w5 equal to 8, r is 623, and quit's frame edges lie at 619 and 633.
    const int r = max_x - w - w5;
    // A row through the middle of the text crosses the left and right sides of each frame, away
    // from its corners.
    const int mid = b + h / 2;
    // A box's frame runs from 4 pixels left of its text to 2 pixels right of it.
    struct box_edge {
        const char *label;
        int left, right;
    };
    // The given x of 100 is a logical coordinate and is converted; the default positions are
    // already in device pixels. Accept's text ends two character widths before quit's begins.
    const box_edge boxes[] = {
        {"next", 3 * w - 4, 3 * w + w2 + 2},
        {"activate", device_point(100, 0).x - 4, device_point(100, 0).x + label_width("CCC") + 2},
        {"accept", r - 2 * w - w4 - 4, r - 2 * w + 2},
        {"quit", r - 4, max_x - w + 2},
    };
    for (const box_edge &e : boxes) {
        EXPECT_EQ(gfx::getpixel(e.left, mid), 3u) << e.label;
        EXPECT_EQ(gfx::getpixel(e.right, mid), 3u) << e.label;
    }
    // The searched area stops one pixel short of the next box's left edge, so that box cannot be
    // counted by mistake.
    EXPECT_EQ(count_colour(0, b - 2, 3 * w - 5, b + h + 4, 3), 0) << "the empty label has no box";
    EXPECT_EQ(count_colour(max_x - w + 3, b - 2, max_x, b + h + 4, 3), 0);

    // The title is centred at the top.
    int left = max_x, right = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x <= max_x; ++x)
            if (gfx::getpixel(x, y) == 2) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // For centred text the first and last columns add up to max_x. A difference of 4 in the sum
    // allows the centre to be 2 pixels off.
    EXPECT_LE(std::abs((left + right) - max_x), 4) << left << " .. " << right;
    end_headless_session();
}

// Texts that reach below the baseline and above the capitals: whatever a pupil does and
// undoes in a menu (the highlight down and back up, a choice stepped round to where it was,
// the quit question answered N) leaves the menu exactly as it was.
TEST(MenuRedraw, WhatIsUndoneLeavesNothingBehind) {
    // Three activations bring a choice of three options back to where it began: 0, 1, 2, 0.
    const char *const undone[] = {"Down Up", "Space Space Space", "Q N"};
    for (const char *keys : undone) {
        SCOPED_TRACE(keys);
        // The literal is split after \x99 because E is a hexadecimal digit and would otherwise be
        // read as part of the escape.
        item3 items[2] = {{choice_at(20, 40),
                           {"gjpqy", "(S/N)",
                            "OP\x80\x99"
                            "ES"}},
                          {choice_at(20, 90), {"y/q", "[g]", "\x90\x8e"}}};
        menu_label labels[8];
        default_labels(labels, 0, 72, 0, 80);
        set_label(labels[3], "ESPA\x80O g", ' ', 0, -1, -1);
        set_label(labels[6], "Sair? (S/N) gjpq", 'Y', 0, -1, -1);
        const std::string before = session_file_path(".before.png");
        const std::string after = session_file_path(".after.png");
        // Both pictures are taken within one session, before and after the keys, and Enter comes
        // last because it closes the menu.
        start_headless_session("@snap " + before + " " + keys + " @snap " + after + " Enter");
        EXPECT_EQ(menu_run(items, 2, 3, labels, nullptr, 0), 1);
        end_headless_session();
        const rgb_picture first = read_png(before);
        // Two pictures that could not be read would compare equal, so the first must hold pixels.
        ASSERT_FALSE(first.pixels.empty());
        EXPECT_EQ(read_png(after).pixels, first.pixels);
    }
}

TEST(MenuBorder, FramesTheMenuAreaWhenAsked) {
    for (int16_t border : {0, 1}) {
        item3 items[1] = {{choice_at(20, 20), {"a", "b", "c"}}};
        menu_label labels[8];
        default_labels(labels, 0, 72, 0, 80);
        start_headless_session("Enter");
        menu_run(items, 1, 3, labels, nullptr, border);
        int h = gfx::textheight("M");
        // The frame runs from one and a half text heights below the top to three above the bottom.
        // With h 8 and max_y 199 that is rows 12 to 175.
        int top = 3 * h / 2, bottom = device_max_y() - 3 * h;
        // The same four points, one on each side, must be background when no border is asked for,
        // which shows that nothing else in the menu draws there.
        unsigned expected = border ? 2u : 0u;
        EXPECT_EQ(gfx::getpixel(0, (top + bottom) / 2), expected) << border;
        EXPECT_EQ(gfx::getpixel(device_max_x(), (top + bottom) / 2), expected) << border;
        EXPECT_EQ(gfx::getpixel(device_max_x() / 2, bottom), expected) << border;
        EXPECT_EQ(gfx::getpixel(device_max_x() / 4, top), expected) << border;
        end_headless_session();
    }
}

}  // namespace
