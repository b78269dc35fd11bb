// The adapter's own character cells, in which the console is drawn while graphics is on.
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {

int text_cell_height() {
    const int lines = getmaxy() + 1;
    if (lines >= 480)
        return 16;
    if (lines >= 350)
        return 14;
    return 8;
}

void draw_char_cell(int, int, unsigned char, int, int, int) {}

} // namespace gfx
