// The text screen drawn as an adapter in text mode draws it: each cell's character in the
// 8 x 16 face, in the attribute's foreground colour on its background colour. The page in a
// browser shows this picture, and headless snapshots of the text screen can be taken as it.
#include "platform/dos/internal.h"
#include "platform/graphics/font_faces.h"
#include "platform/graphics/framebuffer.h"

namespace dos::internal {
namespace {

// The sixteen text colours as EGA colour values: the adapter's default palette.
constexpr int text_palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

}  // namespace

void render_text_screen(uint8_t *pixels) {
    const text_screen_view screen = text_screen();
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const uint16_t cell = screen.cells[row * text_columns + column];
            const uint8_t *glyph = gfx::detail::bitmap_face_8x16[cell & 0xFF];
            const uint8_t fg = (cell >> 8) & 0x0F, bg = (cell >> 12) & 0x07;
            for (int y = 0; y < text_cell_height; ++y) {
                uint8_t *out = pixels + (row * text_cell_height + y) * text_image_width +
                               column * text_cell_width;
                for (int x = 0; x < text_cell_width; ++x)
                    out[x] = (glyph[y] & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

uint32_t text_colour_rgb(int index) { return gfx::ega_rgb(text_palette[index & 15]); }

}  // namespace dos::internal
