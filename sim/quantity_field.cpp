// The numeric entry field of the trial screen: digits and one full stop, a blinking bar cursor
// just right of and below the text, Backspace to correct, Enter to accept.
#include "sim/quantity_field.h"

#include <cstring>

#include "platform/dos/dos.h"
#include "sim/keyboard.h"
#include "toolkit/graphics/logical.h"

namespace {

void draw_cursor_bar(int16_t x, int16_t y, int colour) {
    gfx::setfillstyle(gfx::SOLID_FILL, colour);
    lg_bar(x, y, static_cast<int16_t>(x + 5), y);
}

}  // namespace

char read_entry_key(int16_t x, int16_t y) {
    for (;;) {
        // One cycle: shown for half a second, hidden until a second has passed. A key pressed
        // while the bar shows ends both waits at once, so the bar is always hidden first.
        dos::clock_t t0 = dos::clock();
        draw_cursor_bar(x, y, 3);
        dos::polling_waits_for_clock(clock_reaching(t0, blink_on_time));
        while (!dos::kbhit() && seconds_since(t0) < blink_on_time) {}
        draw_cursor_bar(x, y, 0);
        dos::polling_waits_for_clock(clock_reaching(t0, blink_cycle_time));
        while (!dos::kbhit() && seconds_since(t0) < blink_cycle_time) {}
        if (!dos::kbhit()) continue;
        char key = static_cast<char>(read_key() & 0xff);
        if (key == dos::KEY_BACKSPACE || key == dos::KEY_ENTER || key == '.' ||
            (key >= '0' && key <= '9'))
            return key;
        ring_bell();
    }
}

entry_change apply_entry_key(number_entry &entry, char key) {
    if (key == dos::KEY_ENTER) return entry_change::done;
    if (key == dos::KEY_BACKSPACE) {
        if (entry.count == 0) return entry_change::none;
        --entry.count;
        if (entry.text[entry.count] == '.') entry.has_point = false;
        entry.text[entry.count] = '\0';
        return entry_change::removed;
    }
    if (entry.count >= entry.max_length) return entry_change::none;
    if (key == '.') {
        if (entry.has_point) return entry_change::none;
        entry.has_point = true;
    }
    entry.text[entry.count++] = key;
    entry.text[entry.count] = '\0';
    return entry_change::appended;
}

char *read_number_field(char *text, int16_t x, int16_t y, int16_t max_length) {
    number_entry entry{text, max_length, 0, false};
    text[0] = '\0';
    lg_set_text_style(gfx::SMALL_FONT, gfx::HORIZ_DIR, 40, 15);
    for (;;) {
        point extent{};
        lg_text_extent(text, &extent);
        char key = read_entry_key(static_cast<int16_t>(x + extent.x + 1),
                                  static_cast<int16_t>(y + extent.y + 1));
        if (key == dos::KEY_BACKSPACE) {
            gfx::setfillstyle(gfx::SOLID_FILL, 0);
            if (entry.count > 0)
                lg_bar_over_text(x, y, static_cast<int16_t>(x + extent.x),
                                 static_cast<int16_t>(y + extent.y + 2), x, y, text);
        }
        entry_change change = apply_entry_key(entry, key);
        lg_outtextxy(x, y, text);
        if (change == entry_change::done) return text;
    }
}
