// The simulation's main menu driven by key scripts: highlight, stepping, the quit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "headless_session.h"
#include "platform/graphics/graphics.h"
#include "sim/main_menu.h"
#include "toolkit/menus/menu.h"

namespace {

using item7 = menu_item_with<7>;

// The main menu's records as the simulation declares them, copied afresh for each test, since
// a run of the menu writes the choice into them.
struct main_menu_records {
    item7 items[main_menu_item_count];
    menu_label labels[8];
    main_menu_records() {
        std::copy(std::begin(main_menu_items), std::end(main_menu_items), items);
        std::copy(std::begin(main_menu_labels), std::end(main_menu_labels), labels);
    }
    int32_t &choice() { return items[1].item.value; }
};

struct callback_call {
    int16_t code;
    int32_t choice;
};
std::vector<callback_call> calls;

int record_calls(void *items, int16_t code, int8_t *) {
    calls.push_back({code, static_cast<item7 *>(items)[1].item.value});
    return 0;
}

struct MainMenu : testing::Test {
    main_menu_records menu;
    void SetUp() override { calls.clear(); }
    int16_t run() { return menu_run(menu.items, 2, 7, menu.labels, record_calls, 0); }
};

// Where an item's text starts on the device, and the size of a text there.
struct text_box {
    point at;
    int width, height;
};
text_box box_of(int16_t x, int16_t y, const char *text) {
    return {device_point(x, y), gfx::textwidth(text), gfx::textheight(text)};
}

// The highlight frame runs from (x - 4, y - 2) to (x + width, y + height + 4) in colour 2.
bool highlighted(const text_box &b) {
    int mid = b.at.y + b.height / 2;
    return gfx::getpixel(b.at.x - 4, mid) == 2 && gfx::getpixel(b.at.x + b.width, mid) == 2 &&
           gfx::getpixel(b.at.x, b.at.y - 2) == 2 &&
           gfx::getpixel(b.at.x, b.at.y + b.height + 4) == 2;
}

TEST_F(MainMenu, OpensOnTheChoiceListAndTheArrowsStayOnIt) {
    start_headless_session("Up Down Left Right Enter");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(menu.choice(), 0);

    text_box choice = box_of(200, 83, "Ao Acaso");
    text_box label = box_of(80, 83, "Problema");
    EXPECT_TRUE(highlighted(choice));
    EXPECT_EQ(count_colour(label.at.x - 4, label.at.y - 2, label.at.x - 4,
                           label.at.y + label.height + 4, 2),
              0);
    EXPECT_TRUE(region_shows_text(choice.at.x, choice.at.y, choice.at.x + choice.width - 1,
                                  choice.at.y + choice.height - 1, choice.at.x, choice.at.y,
                                  "Ao Acaso", 1));
    EXPECT_TRUE(region_shows_text(label.at.x - 3, label.at.y - 1, label.at.x + label.width + 1,
                                  label.at.y + label.height + 3, label.at.x, label.at.y, "Problema",
                                  3));
    end_headless_session();
}

TEST_F(MainMenu, SpaceStepsTheChoiceAndWrapsAfterTheLast) {
    menu.choice() = 5;
    start_headless_session("Space Space Space Enter");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(menu.choice(), 1);
    // The callback sees the opening, then every activation of item 1 with the new value.
    ASSERT_EQ(calls.size(), 4u);
    const callback_call expected[] = {{-1, 5}, {1, 6}, {1, 0}, {1, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[i].code, expected[i].code) << i;
        EXPECT_EQ(calls[i].choice, expected[i].choice) << i;
    }

    // "1" is shown alone, highlighted: nothing is left of the wider "Ao Acaso" before it.
    text_box one = box_of(200, 83, "1");
    int wide = gfx::textwidth("Ao Acaso");
    EXPECT_TRUE(highlighted(one));
    EXPECT_TRUE(region_shows_text(one.at.x, one.at.y, one.at.x + one.width - 1,
                                  one.at.y + one.height - 1, one.at.x, one.at.y, "1", 1));
    int x0 = one.at.x + one.width + 1, x1 = one.at.x + wide + 2;
    int y0 = one.at.y - 2, y1 = one.at.y + one.height + 4;
    EXPECT_EQ(count_colour(x0, y0, x1, y1, 0), (x1 - x0 + 1) * (y1 - y0 + 1));
    end_headless_session();
}

TEST_F(MainMenu, ReopensWithTheLastChoice) {
    start_headless_session("Space Space Enter Enter");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(menu.choice(), 2);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(menu.choice(), 2);
    EXPECT_TRUE(highlighted(box_of(200, 83, "2")));
    end_headless_session();
}

struct legend_geometry {
    int activate_left, activate_right, accept_left, row_top, row_bottom;
};
legend_geometry legend_of(const main_menu_records &menu) {
    point activate = device_point(25, 179);
    point accept = device_point(234, 179);
    int h = gfx::textheight("M");
    return {activate.x - 4, activate.x + label_width(menu.labels[3].text) + 2, accept.x - 4,
            activate.y - 2, activate.y + h + 4};
}

TEST_F(MainMenu, QuitAsksFirstAndNTakesTheQuestionAway) {
    // Lower case answers count; Enter, Space and other keys are ignored while the question shows.
    start_headless_session("s Enter Space x Esc n Enter");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(menu.choice(), 0);
    EXPECT_EQ(calls.size(), 1u);

    legend_geometry g = legend_of(menu);
    int mid = (g.row_top + g.row_bottom) / 2;
    EXPECT_EQ(gfx::getpixel(g.activate_left, mid), 3u) << "the legend boxes are back";
    EXPECT_EQ(gfx::getpixel(g.accept_left, mid), 3u);
    EXPECT_EQ(count_colour(g.activate_right + 1, g.row_top, g.accept_left - 1, g.row_bottom, 3), 0)
        << "the question is gone";
    end_headless_session();
}

TEST_F(MainMenu, QuitConfirmedEndsWithZero) {
    start_headless_session("S N S S");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(menu.choice(), 0);

    // The screen is left as it was: the question shown, the legend boxes cleared.
    legend_geometry g = legend_of(menu);
    int mid = (g.row_top + g.row_bottom) / 2;
    EXPECT_EQ(gfx::getpixel(g.activate_left, mid), 0u);
    EXPECT_GT(count_colour(g.activate_right + 1, g.row_top, g.accept_left - 1, g.row_bottom, 3), 0);
    end_headless_session();
}

}  // namespace
