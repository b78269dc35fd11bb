// The menu loop: browsing with the keys of labels 1 ... 5, editing through an item's
// activation, and the quit question with the keys of labels 6 and 7.
#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/menu_parts.h"

void refresh_menu(menu_state *menu, int16_t code) {
    std::memset(menu->redraw_flags, 0, static_cast<std::size_t>(menu->count));
    if (menu->callback != nullptr) menu->callback(menu->items, code, menu->redraw_flags);
    for (int16_t index = 0; index < menu->count; ++index) {
        int8_t flags = menu->redraw_flags[index];
        if (flags > 0) {
            menu_item *item = menu_item_at(menu->items, index, menu->options_per_item);
            clamp_item(item);
            draw_menu_item(item, menu->options_per_item, flags);
        }
    }
}

void activate_item(menu_item *item, const menu_label *labels) {
    switch (item->type) {
    case MENU_CHOICE: step_choice(item); return;
    case MENU_NUMBER:
    case MENU_TEXT:
    case MENU_MASKED_NUMBER:
    case MENU_MASKED_TEXT: break;
    default: return;
    }
    clear_key_legend(labels);
    draw_key_legend(labels, true);
    if (item->type == MENU_NUMBER || item->type == MENU_MASKED_NUMBER)
        edit_number_field(item, item->type == MENU_MASKED_NUMBER);
    else
        edit_text_field(item, item->type == MENU_MASKED_TEXT);
    clear_key_legend(labels);
    draw_key_legend(labels, false);
}

namespace {

// Moves the highlight from the current item to the next selectable one in a direction.
void move_highlight(menu_state *menu, void (*step)(menu_state *)) {
    draw_menu_item(menu->current, menu->options_per_item, REDRAW_TEXT | REDRAW_ERASE);
    step(menu);
    step_to_selectable(menu, step);
    draw_menu_item(menu->current, menu->options_per_item, REDRAW_HIGHLIGHT);
}

// The quit question: true when confirmed, false when cancelled (the legend is back).
bool confirm_quit(const menu_label *labels) {
    clear_key_legend(labels);
    draw_confirm_prompt(labels);
    if (read_menu_key(labels, LABEL_CONFIRM, LABEL_CANCEL) == LABEL_CONFIRM) return true;
    clear_key_legend(labels);
    draw_key_legend(labels, false);
    return false;
}

}  // namespace

int16_t menu_run(void *items, int16_t count, int16_t options_per_item, menu_label *labels,
                 menu_callback callback, int16_t border) {
    if (count < 1) return 0;
    // Without its redraw flags the menu cannot run; the caller sees a quit, never a choice.
    auto *flags = static_cast<int8_t *>(std::calloc(static_cast<std::size_t>(count), 1));
    if (flags == nullptr) return 0;
    menu_state menu{items,
                    count,
                    options_per_item,
                    labels,
                    callback,
                    flags,
                    0,
                    menu_item_at(items, 0, options_per_item)};
    step_to_selectable(&menu, next_menu_item);

    gfx::clearviewport();
    lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 25);
    // Items that the callback flags at the opening are drawn before the title: left/top for them.
    gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    refresh_menu(&menu, -1);
    draw_menu(&menu, border);

    int16_t outcome = -1;
    while (outcome < 0) {
        switch (read_menu_key(labels, LABEL_PREVIOUS, LABEL_QUIT)) {
        case LABEL_PREVIOUS: move_highlight(&menu, prev_menu_item); break;
        case LABEL_NEXT: move_highlight(&menu, next_menu_item); break;
        case LABEL_ACTIVATE:
            draw_menu_item(menu.current, options_per_item, REDRAW_ERASE);
            activate_item(menu.current, labels);
            draw_menu_item(menu.current, options_per_item, REDRAW_TEXT | REDRAW_HIGHLIGHT);
            refresh_menu(&menu, menu.current_index);
            break;
        case LABEL_ACCEPT: outcome = 1; break;
        case LABEL_QUIT:
            if (confirm_quit(labels)) outcome = 0;
            break;
        }
    }
    std::free(flags);
    return outcome;
}
