// Editing a number field: an optional sign, then digits, up to the field's size.
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/dos.h"
#include "toolkit/graphics/logical.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/field_entry.h"

namespace {

// Whether the typed entry is a number within the field's range. The entry is at most 29
// characters, so it is read in 64 bits: a number too long for 32 bits is out of range, never
// wrapped into it.
bool entry_in_range(const menu_item *item, const char *entry, int32_t *value) {
    if (entry[0] == '\0') return false;
    long long v = std::strtoll(entry, nullptr, 10);
    if (v < item->min || v > item->max) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

void edit_number_field(menu_item *item, bool masked) {
    point at{item->x, item->y};
    to_device_points(&at, 1);
    // The item's own text is the entry buffer, and first holds the box's sample.
    field_entry field;
    field_entry_start(&field, at.x, at.y, field_size(item), masked, item->text, '4', 2);

    for (uint8_t key = 0; key != dos::KEY_ENTER;) {
        key = field_entry_read_key(&field);
        // A sign only as the first character, and it counts towards the size like a digit.
        bool sign_taken =
            field.length == 0 && ((key == '-' && item->min < 0) || (key == '+' && item->max >= 0));
        if (sign_taken || std::isdigit(key))
            field_entry_append(&field, static_cast<char>(key));
        else if (key == dos::KEY_BACKSPACE)
            field_entry_backspace(&field, 0);
    }

    int32_t typed = 0;
    if (entry_in_range(item, item->text, &typed)) {
        item->value = typed;
    } else {
        std::snprintf(item->text, sizeof item->text, "%" PRId32, item->value);
        dos::putch(7);
    }
    field_entry_finish(&field);
}
