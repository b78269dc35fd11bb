// The row of key hints along the bottom of a menu: one framed label per key.
#include <initializer_list>

#include "platform/graphics/graphics.h"
#include "toolkit/menus/menu_colours.h"
#include "toolkit/menus/menu_parts.h"

void legend_points(const menu_label *labels, point out[5]) {
    menu_metrics m = current_menu_metrics();
    int16_t w = m.letter_width;
    int16_t b = m.legend_y;
    int16_t w1 = label_width(labels[LABEL_PREVIOUS].text);
    int16_t w2 = label_width(labels[LABEL_NEXT].text);
    int16_t w4 = label_width(labels[LABEL_ACCEPT].text);
    int16_t w5 = label_width(labels[LABEL_QUIT].text);
    int16_t right = static_cast<int16_t>(device_max_x() - w - w5);
    const int16_t default_x[5] = {
        w,
        static_cast<int16_t>(3 * w + w1),
        static_cast<int16_t>(5 * w + w1 + w2),
        static_cast<int16_t>(right - 2 * w - w4),
        right,
    };
    for (int16_t i = 0; i < 5; ++i)
        out[i] = label_point(&labels[LABEL_PREVIOUS + i], default_x[i], b);
}

namespace {

// A label whose text is drawn as text: not empty, not an arrow or other control code.
bool label_is_text(const menu_label &label) {
    return static_cast<unsigned char>(label.text[0]) >= ' ';
}

}  // namespace

void draw_key_legend(const menu_label *labels, bool accept_alone) {
    point at[5];
    legend_points(labels, at);
    auto draw_box = [&](int16_t role) {
        const point &p = at[role - LABEL_PREVIOUS];
        framed_label(p.x, p.y, labels[role].text, 1, 3, 2);
    };
    if (!accept_alone)
        for (int16_t role : {LABEL_PREVIOUS, LABEL_NEXT, LABEL_ACTIVATE, LABEL_QUIT})
            draw_box(role);
    draw_box(LABEL_ACCEPT);
}

void clear_key_legend(const menu_label *labels) {
    menu_metrics m = current_menu_metrics();
    int16_t top = m.legend_y;
    for (int16_t role = LABEL_PREVIOUS; role <= LABEL_QUIT; ++role) {
        if (labels[role].y >= 0) {
            top = label_point(&labels[role], 0, 0).y;
            break;
        }
    }
    gfx::setfillstyle(gfx::EMPTY_FILL, menu_colour_background);
    gfx::bar(0, top - 2, device_max_x(), top + m.letter_height + 4);
    // The row shows either the labels or the quit question: the ink of both goes with it.
    point at[5];
    legend_points(labels, at);
    for (int16_t role = LABEL_PREVIOUS; role <= LABEL_QUIT; ++role)
        if (label_is_text(labels[role]))
            bar_text_ink(at[role - LABEL_PREVIOUS].x, at[role - LABEL_PREVIOUS].y,
                         labels[role].text);
    bar_confirm_prompt_ink(labels);
}
