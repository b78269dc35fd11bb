// The entry that a field editor builds as keys come: its characters, the "*" string that a
// masked field shows instead, and where it is drawn. Shared by the number and text editors.
#pragma once

#include <cstdint>

struct field_entry {
    int16_t x, y;   // device point of the entry's top left corner
    uint16_t size;  // most characters taken (already capped)
    bool masked;
    char *text;     // the entry, size + 1 bytes at least
    char mask[32];  // one "*" per character of the entry
    uint16_t length;
    int16_t box_width;  // the field box, from the sample text
    int16_t box_height;
    int16_t left_margin;  // the box's left edge, this far left of x
};

// Starts an empty entry in `text` for the field at device (x, y), and draws the field box
// sized for size + 1 copies of `sample_letter` (the box's left edge `left_margin` pixels out).
void field_entry_start(field_entry *field, int16_t x, int16_t y, uint16_t size, bool masked,
                       char *text, char sample_letter, int16_t left_margin);
// Draws the field box's frame in the current colour.
void draw_field_box(const field_entry *field);
const char *field_entry_shown(const field_entry *field);
// Reads the next key with the blinking cursor after the shown entry.
uint8_t field_entry_read_key(const field_entry *field);
// Appends a character and draws the entry again; false when the entry is full.
bool field_entry_append(field_entry *field, char c);
// Removes the last character: erases the shown entry (`extra_height` pixels lower than its
// text height), then draws it again. Nothing on an empty entry.
void field_entry_backspace(field_entry *field, int16_t extra_height);
// Removes the field box.
void field_entry_finish(const field_entry *field);
