// The underscore cursor that blinks while an editor waits for a key.
#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/menus/entry_fields.h"
#include "toolkit/menus/menu_colours.h"

namespace {

// Kept from one wait to the next, so the rhythm carries on across keys.
int32_t last_blink_ticks = 0;
bool cursor_shown = false;

// A phase of the blink lasts this many ticks and one more (about 0.6 s).
constexpr int32_t blink_ticks = 10;

}  // namespace

uint8_t read_key_blinking(int16_t x, int16_t y) {
    for (;;) {
        int32_t now = static_cast<int32_t>(dos::biostime(0, 0));
        // A signed 32-bit difference of BIOS tick counts, as the phase length is defined.
        if (static_cast<int32_t>(static_cast<uint32_t>(now) -
                                 static_cast<uint32_t>(last_blink_ticks)) > blink_ticks) {
            gfx::setcolor(cursor_shown ? menu_colour_background : menu_colour_value);
            cursor_shown = !cursor_shown;
            gfx::outtextxy(x, y, "_");
            last_blink_ticks = now;
        }
        dos::polling_waits_for_biostime(last_blink_ticks + blink_ticks + 1);
        if (dos::bioskey(1) != 0) break;
    }
    gfx::setcolor(menu_colour_background);
    gfx::outtextxy(x, y, "_");
    cursor_shown = false;
    gfx::setcolor(menu_colour_value);
    return static_cast<uint8_t>(dos::bioskey(0) & 0xFF);
}
