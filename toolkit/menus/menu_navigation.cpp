// Moving the current item over the array, and reading the keys that the labels stand for.
#include <cctype>

#include "platform/dos/dos.h"
#include "toolkit/menus/menu_parts.h"

void next_menu_item(menu_state *menu) {
    if (menu->current_index == menu->count - 1)
        menu->current_index = 0;
    else
        menu->current_index = static_cast<int16_t>(menu->current_index + 1);
    menu->current = menu_item_at(menu->items, menu->current_index, menu->options_per_item);
}

void prev_menu_item(menu_state *menu) {
    if (menu->current_index == 0)
        menu->current_index = static_cast<int16_t>(menu->count - 1);
    else
        menu->current_index = static_cast<int16_t>(menu->current_index - 1);
    menu->current = menu_item_at(menu->items, menu->current_index, menu->options_per_item);
}

void step_to_selectable(menu_state *menu, void (*step)(menu_state *)) {
    // One lap at most: a menu without a selectable item stays where it is instead of hanging.
    for (int16_t steps = 0; steps < menu->count && !menu_item_selectable(menu->current); ++steps)
        step(menu);
}

namespace {

bool label_key_is(const menu_label &label, uint8_t character, uint8_t extended) {
    return label.key[0] == character && label.key[1] == extended;
}

}  // namespace

int16_t read_menu_key(const menu_label *labels, int16_t first, int16_t last) {
    for (;;) {
        uint8_t character = static_cast<uint8_t>(std::toupper(dos::getch() & 0xFF));
        uint8_t extended = 0;
        if (character == 0) {
            extended = static_cast<uint8_t>(dos::getch());
            // Left and Right stand in for the previous and next keys when those are the arrows.
            if (extended == dos::SCAN_LEFT && label_key_is(labels[LABEL_PREVIOUS], 0, dos::SCAN_UP))
                extended = dos::SCAN_UP;
            else if (extended == dos::SCAN_RIGHT &&
                     label_key_is(labels[LABEL_NEXT], 0, dos::SCAN_DOWN))
                extended = dos::SCAN_DOWN;
        }
        for (int16_t index = first; index <= last; ++index)
            if (label_key_is(labels[index], character, extended)) return index;
    }
}
