// The text settings of the graphics library: font, direction, size, justification and the
// user character size, with the routines that set and report them.
#include "platform/graphics/font_text.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

constexpr int highest_font = 10;  // the classic font numbers 0..10
constexpr int largest_size = 10;

detail::text_style current_style;

bool is_justification(int value) { return value >= 0 && value <= 2; }

}  // namespace

const detail::text_style &detail::current_text_style() { return current_style; }

void detail::reset_text_settings() { current_style = detail::text_style{}; }

void settextstyle(int font, int direction, int charsize) {
    if (font < 0 || font > highest_font) return;
    current_style.font = font;
    current_style.direction = direction == VERT_DIR ? VERT_DIR : HORIZ_DIR;
    if (charsize < 0) charsize = 1;
    if (charsize > largest_size) charsize = largest_size;
    // The bitmap font has no user size: its smallest size is the plain 8 x 8 cell.
    if (font == DEFAULT_FONT && charsize == 0) charsize = 1;
    current_style.charsize = charsize;
}

void settextjustify(int horiz, int vert) {
    if (!is_justification(horiz) || !is_justification(vert)) return;
    current_style.horiz = horiz;
    current_style.vert = vert;
}

void gettextsettings(textsettingstype *texttypeinfo) {
    if (!texttypeinfo) return;
    texttypeinfo->font = current_style.font;
    texttypeinfo->direction = current_style.direction;
    texttypeinfo->charsize = current_style.charsize;
    texttypeinfo->horiz = current_style.horiz;
    texttypeinfo->vert = current_style.vert;
}

void setusercharsize(int multx, int divx, int multy, int divy) {
    // A zero or negative divisor has no meaning as a scale and would divide by zero when the
    // text is measured; such a call leaves the user size as it was.
    if (multx < 0 || multy < 0 || divx <= 0 || divy <= 0) return;
    current_style.multx = multx;
    current_style.divx = divx;
    current_style.multy = multy;
    current_style.divy = divy;
}

}  // namespace gfx
