// Building a field's entry on screen, one key at a time.
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/text_blanking.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/field_entry.h"
#include "toolkit/menus/menu_colours.h"

// Keeps a typed entry and its row of stars in step while drawing whichever of the two the field
// shows. field_entry_start must come first: it measures the box, empties both strings and sets the
// fill style and colour that the later calls don't set again. An editor then reads keys, appends
// or backspaces, and finally calls field_entry_finish.
void field_entry_start(field_entry *field, int16_t x, int16_t y, uint16_t size, bool masked,
                       char *text, char sample_letter, int16_t left_margin) {
    field->x = x;
    field->y = y;
    field->size = size;
    field->masked = masked;
    field->text = text;
    field->length = 0;
    gfx::setfillstyle(gfx::EMPTY_FILL, menu_colour_background);
    gfx::setcolor(menu_colour_value);

    // The caller's buffer serves briefly as the sample: size + 1 letters and a terminator, so size
    // + 2 bytes are written, 31 for a size of 29.
    std::memset(text, sample_letter, size + 1u);
    text[size + 1] = '\0';
    field->box_width = static_cast<int16_t>(gfx::textwidth(text));
    field->box_height = static_cast<int16_t>(gfx::textheight(text) + 4);
    field->left_margin = left_margin;
    draw_field_box(field);

    std::memset(text, 0, size + 2u);
    std::memset(field->mask, 0, sizeof field->mask);
}

// Uses the current colour; read_key_blinking leaves the value colour set, so a frame redrawn after
// a key matches the first.
void draw_field_box(const field_entry *field) {
    gfx::rectangle(field->x - field->left_margin, field->y - 2, field->x + field->box_width,
                   field->y + field->box_height);
}

const char *field_entry_shown(const field_entry *field) {
    return field->masked ? field->mask : field->text;
}

uint8_t field_entry_read_key(const field_entry *field) {
    // The cursor follows what is shown, so a masked entry's cursor sits after its stars.
    int16_t cursor_x = field->x;
    if (field->length > 0)
        cursor_x = static_cast<int16_t>(field->x + gfx::textwidth(field_entry_shown(field)));
    return read_key_blinking(cursor_x, field->y);
}

bool field_entry_append(field_entry *field, char c) {
    // With size 3, a fourth character is refused and both strings stay as they were.
    if (field->length >= field->size) return false;
    field->text[field->length] = c;
    field->mask[field->length] = '*';
    ++field->length;
    field->text[field->length] = '\0';
    field->mask[field->length] = '\0';
    gfx::outtextxy(field->x, field->y, field_entry_shown(field));
    return true;
}

void field_entry_backspace(field_entry *field, int16_t extra_height) {
    if (field->length == 0) return;
    const char *shown = field_entry_shown(field);
    // The blanking must come before the shortening, because its width is measured from the old
    // string: "123" is wiped whole, then "12" is drawn.
    bar_over_text(field->x, field->y, field->x + gfx::textwidth(shown),
                  field->y + gfx::textheight(shown) + extra_height, field->x, field->y, shown);
    // The entry's ink crosses the box's edges (a descender, a bracket), so the blanking took
    // part of the frame with it.
    draw_field_box(field);
    --field->length;
    field->text[field->length] = '\0';
    field->mask[field->length] = '\0';
    gfx::outtextxy(field->x, field->y, field_entry_shown(field));
}

void field_entry_finish(const field_entry *field) {
    bar_over_text(field->x - 4, field->y - 2, field->x + field->box_width,
                  field->y + field->box_height, field->x, field->y, field_entry_shown(field));
}
