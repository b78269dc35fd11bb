// Editing a text field: printable characters of the lower half of code page 437.
#include <cstring>

#include "platform/dos/dos.h"
#include "toolkit/graphics/logical.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/field_entry.h"

void edit_text_field(menu_item *item, bool masked) {
    point at{item->x, item->y};
    to_device_points(&at, 1);
    char entry[text_field_size_limit + 2];
    field_entry field;
    field_entry_start(&field, at.x, at.y, field_size(item), masked, entry, 'M', 4);

    for (uint8_t key = 0; key != dos::KEY_ENTER;) {
        key = field_entry_read_key(&field);
        // KEPT QUIRK: only codes 32 to 127 are taken, so the accented letters of code page 437
        // cannot be typed, as in the original editor.
        if (key >= 32 && key <= 127)
            field_entry_append(&field, static_cast<char>(key));
        else if (key == dos::KEY_BACKSPACE)
            field_entry_backspace(&field, 2);
    }

    // An empty entry keeps the old text.
    if (field.length > 0) std::memcpy(item->text, entry, field.length + 1u);
    field_entry_finish(&field);
}
