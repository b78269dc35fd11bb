// Drawing a menu: title, border, items and the quit question, in device pixels.
#include "platform/graphics/graphics.h"
#include "toolkit/menus/menu_colours.h"
#include "toolkit/menus/menu_parts.h"

// Works out where a menu's parts lie and paints them. Letter sizes are measured anew on each call,
// so the text style must be set beforehand, as menu_run does. draw_menu paints the whole screen
// once; after that draw_menu_item repaints single items as its flags ask. Routines that centre
// text put left/top justification back, because item positions are top left corners.
menu_metrics current_menu_metrics() {
    menu_metrics m;
    m.letter_width = static_cast<int16_t>(gfx::textwidth("M"));
    m.letter_height = static_cast<int16_t>(gfx::textheight("M"));
    m.legend_y = static_cast<int16_t>(device_max_y() - 2 * m.letter_height);
    return m;
}

point label_point(const menu_label *label, int16_t default_x, int16_t default_y) {
    point p{label->x, label->y};
    // The defaults are already device pixels, so they go in after the conversion; put in earlier,
    // they would be scaled as if logical.
    to_device_points(&p, 1);
    // Each coordinate takes its default on its own.
    if (label->x < 0) p.x = default_x;
    if (label->y < 0) p.y = default_y;
    return p;
}

void draw_menu_title(const menu_label *labels) {
    const menu_label &title = labels[LABEL_TITLE];
    gfx::setcolor(menu_colour_frame);
    point p = label_point(&title, static_cast<int16_t>(device_max_x() / 2), 0);
    // Only the default position centres the title; a title with its own x is not centred on it.
    if (title.x < 0) gfx::settextjustify(gfx::CENTER_TEXT, gfx::TOP_TEXT);
    gfx::outtextxy(p.x, p.y, title.text);
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
}

void draw_menu_border() {
    int16_t h = current_menu_metrics().letter_height;
    gfx::setcolor(menu_colour_frame);
    // With letters 8 high and a device max y of 349, the frame runs from y 12 to 325, above the
    // default legend row at 333.
    gfx::rectangle(0, 3 * h / 2, device_max_x(), device_max_y() - 3 * h);
}

namespace {

// The quit question is centred on its point: `use` gets the point under that justification.
template <class Use>
void at_confirm_prompt(const menu_label *labels, Use use) {
    const menu_label &question = labels[LABEL_CONFIRM];
    gfx::settextjustify(gfx::CENTER_TEXT, gfx::TOP_TEXT);
    point p = label_point(&question, static_cast<int16_t>(device_max_x() / 2),
                          current_menu_metrics().legend_y);
    // Runs while centring is in force, so that drawing and erasing the question work from the same
    // point and justification.
    use(p, question.text);
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
}

}  // namespace

void draw_confirm_prompt(const menu_label *labels) {
    gfx::setcolor(menu_colour_label);
    at_confirm_prompt(labels, [](point p, const char *text) { gfx::outtextxy(p.x, p.y, text); });
}

void bar_confirm_prompt_ink(const menu_label *labels) {
    at_confirm_prompt(labels, [](point p, const char *text) { bar_text_ink(p.x, p.y, text); });
}

void draw_menu_item(const menu_item *item, int16_t options_per_item, int16_t flags) {
    point p{item->x, item->y};
    to_device_points(&p, 1);
    char shown[32];
    menu_item_shown_text(item, options_per_item, shown);
    int tw = gfx::textwidth(shown);
    int th = gfx::textheight(shown);
    // The order lets flags combine: erase, then text, then frame. The area is measured from the
    // text shown now, so menu_run erases before it changes a value; erasing after "100" became "5"
    // would measure only the "5".
    if (flags & REDRAW_ERASE) {
        gfx::setfillstyle(gfx::EMPTY_FILL, menu_colour_background);
        bar_over_text(p.x - 4, p.y - 2, p.x + tw + 2, p.y + th + 4, p.x, p.y, shown);
    }
    if (flags & REDRAW_TEXT) {
        gfx::setcolor(item->type == MENU_LABEL ? menu_colour_label : menu_colour_value);
        gfx::outtextxy(p.x, p.y, shown);
    }
    if (flags & REDRAW_HIGHLIGHT) {
        gfx::setcolor(menu_colour_frame);
        gfx::rectangle(p.x - 4, p.y - 2, p.x + tw, p.y + th + 4);
    }
}

void draw_menu(menu_state *menu, int16_t border) {
    draw_menu_title(menu->labels);
    if (border != 0) draw_menu_border();
    draw_key_legend(menu->labels, false);
    // No erase bit is needed here, since menu_run clears the viewport before the first drawing.
    for (int16_t index = 0; index < menu->count; ++index) {
        const menu_item *item = menu_item_at(menu->items, index, menu->options_per_item);
        if (item->visible != 0)
            draw_menu_item(item, menu->options_per_item,
                           index == menu->current_index ? REDRAW_TEXT | REDRAW_HIGHLIGHT
                                                        : REDRAW_TEXT);
    }
}
