// Drawing and measuring text: outtextxy, textwidth, textheight.
#include <cstring>

#include "platform/graphics/font_text.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {

int textheight(const char *) {
    return 8 * detail::current_text_style().charsize;
}

int textwidth(const char *textstring) {
    if (!textstring)
        return 0;
    return 8 * detail::current_text_style().charsize * static_cast<int>(std::strlen(textstring));
}

void outtextxy(int, int, const char *) {}

} // namespace gfx
