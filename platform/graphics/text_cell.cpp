// The adapter's own character cells, in which the console is drawn while graphics is on.
#include "platform/graphics/font_faces.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// The rows of ch in the face of the cell height: 16 and 14 have faces of their own, every
// other height takes the 8-line face.
const uint8_t *cell_rows(unsigned char ch, int cell_height, int &rows) {
    if (cell_height == 16) {
        rows = 16;
        return detail::bitmap_face_8x16[ch];
    }
    if (cell_height == 14) {
        rows = 14;
        return detail::bitmap_face_8x14[ch];
    }
    rows = 8;
    return detail::bitmap_face_8x8[ch];
}

}  // namespace

int text_cell_height() {
    const int lines = getmaxy() + 1;
    if (lines >= 480) return 16;
    if (lines >= 350) return 14;
    return 8;
}

void draw_char_cell(int x, int y, unsigned char ch, int cell_height, int fg, int bg) {
    int rows = 0;
    const uint8_t *glyph = cell_rows(ch, cell_height, rows);
    const int ink = detail::reduce_colour(fg);
    const int paper = detail::reduce_colour(bg);
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < 8; ++col)
            detail::plot_absolute(x + col, y + row, glyph[row] & (0x80 >> col) ? ink : paper);
    detail::touch();
}

}  // namespace gfx
