// The item records: where an item lies in its array, what it shows, how it steps and clamps.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/menu_parts.h"

namespace {

constexpr std::size_t option_bytes = 16;

// The option texts follow the item's fields at once, so the stride is the record plus N texts.
static_assert(sizeof(menu_item_with<7>) == sizeof(menu_item) + 7 * option_bytes);
static_assert(sizeof(menu_item_with<1>) == sizeof(menu_item) + option_bytes);

// Copies at most `limit` bytes of a text that may lack its terminator, and terminates it.
void copy_bounded(char *out, const char *text, std::size_t limit) {
    std::size_t length = strnlen(text, limit);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

}  // namespace

menu_item *menu_item_at(void *items, int16_t index, int16_t options_per_item) {
    std::size_t stride =
        sizeof(menu_item) + option_bytes * static_cast<std::size_t>(options_per_item);
    return reinterpret_cast<menu_item *>(static_cast<char *>(items) +
                                         stride * static_cast<std::size_t>(index));
}

char *menu_item_option(menu_item *item, int16_t option) {
    return reinterpret_cast<char *>(item + 1) + option_bytes * static_cast<std::size_t>(option);
}

bool menu_item_selectable(const menu_item *item) {
    return item->visible != 0 && item->type != MENU_LABEL;
}

void step_choice(menu_item *item) {
    if (item->value == static_cast<int32_t>(item->size) - 1)
        item->value = 0;
    else
        item->value = item->value + 1;
}

uint16_t field_size(const menu_item *item) {
    bool number = item->type == MENU_NUMBER || item->type == MENU_MASKED_NUMBER;
    uint16_t limit = number ? number_field_size_limit : text_field_size_limit;
    return item->size < limit ? item->size : limit;
}

void clamp_item(menu_item *item) {
    switch (item->type) {
    case MENU_CHOICE:
        if (item->value >= static_cast<int32_t>(item->size))
            item->value = static_cast<int32_t>(item->size) - 1;
        if (item->value < 0) item->value = 0;
        break;
    case MENU_NUMBER:
        if (item->value > item->max) item->value = item->max;
        if (item->value < item->min) item->value = item->min;
        break;
    case MENU_TEXT:
        if (strnlen(item->text, sizeof item->text) > field_size(item))
            item->text[field_size(item)] = '\0';
        break;
    default:
        // Labels have nothing to clamp; the masked kinds were never clamped either.
        break;
    }
}

void mask_text(char *text) {
    for (; *text != '\0'; ++text) *text = '*';
}

void menu_item_shown_text(const menu_item *item, int16_t options_per_item, char *out) {
    out[0] = '\0';
    switch (item->type) {
    case MENU_CHOICE:
        // A value outside the item's option texts shows nothing rather than foreign memory.
        if (item->value >= 0 && item->value < options_per_item)
            copy_bounded(
                out,
                menu_item_option(const_cast<menu_item *>(item), static_cast<int16_t>(item->value)),
                option_bytes);
        break;
    case MENU_NUMBER:
    case MENU_MASKED_NUMBER: std::snprintf(out, 32, "%" PRId32, item->value); break;
    case MENU_TEXT:
    case MENU_LABEL:
    case MENU_MASKED_TEXT: copy_bounded(out, item->text, sizeof item->text - 1); break;
    default: break;
    }
    if (item->type == MENU_MASKED_NUMBER || item->type == MENU_MASKED_TEXT) mask_text(out);
}
