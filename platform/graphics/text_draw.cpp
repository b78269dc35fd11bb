// Drawing and measuring text: outtextxy, textwidth, textheight, and gettextink, the box of
// the pixels that a text sets.
//
// The default font is the 8 x 8 bitmap face, each of its pixels a size x size block. Every
// other font number draws the stroked face, whose size 4 is its own size (a capital about 7
// pixels high); size n scales it by n / 4 and size 0 applies the user character size to the
// size-4 face. Text is laid out along a pen that advances glyph by glyph; vertical text is
// the same layout turned a quarter left, reading upwards.
#include <cstdint>

#include "platform/graphics/font_faces.h"
#include "platform/graphics/font_text.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

using detail::text_style;

constexpr int bitmap_cell = 8;

bool is_stroked(const text_style &style) { return style.font != DEFAULT_FONT; }

// Pixels of the stroked face: units * num / den, along the text (x) and across it (y).
struct stroke_scale {
    int64_t num_x, den_x, num_y, den_y;
};

stroke_scale scale_of(const text_style &style) {
    constexpr int64_t per_pixel = detail::stroke_units_per_pixel;
    if (style.charsize == 0)
        return {style.multx, style.divx * per_pixel, style.multy, style.divy * per_pixel};
    return {style.charsize, 4 * per_pixel, style.charsize, 4 * per_pixel};
}

// a / b rounded to the nearest integer, halves upwards; b > 0.
int round_div(int64_t a, int64_t b) {
    const int64_t n = 2 * a + b, d = 2 * b;
    return static_cast<int>(n >= 0 ? n / d : -((-n + d - 1) / d));
}

int glyph_advance(const text_style &style, unsigned char ch) {
    if (!is_stroked(style)) return bitmap_cell * style.charsize;
    const detail::stroke_glyph &glyph = detail::stroked_glyphs[ch];
    const stroke_scale s = scale_of(style);
    return round_div((glyph.right - glyph.left) * s.num_x, s.den_x);
}

int text_height(const text_style &style) {
    if (!is_stroked(style)) return bitmap_cell * style.charsize;
    const stroke_scale s = scale_of(style);
    return round_div((detail::stroke_baseline - detail::stroke_cap_top) * s.num_y, s.den_y);
}

int text_width(const text_style &style, const char *text) {
    int width = 0;
    for (const char *p = text; *p; ++p)
        width += glyph_advance(style, static_cast<unsigned char>(*p));
    return width;
}

// Where the text's layout lands on the screen: a point (along, across) of the layout, along
// the pen from the text's start and across it from the top of the capitals.
struct placement {
    int x, y;  // horizontal: the top left corner; vertical: just below the bottom left
    bool vertical;

    void to_screen(int along, int across, int &sx, int &sy) const {
        if (vertical) {
            sx = x + across;
            sy = y - 1 - along;  // the first column of the text is the row above y
        } else {
            sx = x + along;
            sy = y + across;
        }
    }
};

// The justification moves the text's box, w along and h across it, relative to (x, y).
placement place(const text_style &style, int x, int y, int w, int h) {
    const int along_shift[] = {0, w / 2, w};  // LEFT/BOTTOM, CENTER, RIGHT/TOP
    const int across_shift[] = {0, h / 2, h};
    if (style.direction == VERT_DIR) {
        // Reading upwards: the box's x extent is the text height, its y extent the width.
        return {x - across_shift[style.horiz], y + along_shift[style.vert], true};
    }
    const int top_shift[] = {h, h / 2, 0};  // BOTTOM, CENTER, TOP
    return {x - along_shift[style.horiz], y - top_shift[style.vert], false};
}

template <class Pixel>
void lay_out_bitmap_glyph(const placement &where, int pen, int size, unsigned char ch,
                          Pixel pixel) {
    const uint8_t *rows = detail::bitmap_face_8x8[ch];
    for (int row = 0; row < bitmap_cell; ++row) {
        for (int col = 0; col < bitmap_cell; ++col) {
            if (!(rows[row] & (0x80 >> col))) continue;
            for (int dy = 0; dy < size; ++dy) {
                for (int dx = 0; dx < size; ++dx) {
                    int sx, sy;
                    where.to_screen(pen + col * size + dx, row * size + dy, sx, sy);
                    pixel(sx, sy);
                }
            }
        }
    }
}

template <class Segment>
void lay_out_stroked_glyph(const placement &where, int pen, const stroke_scale &s, unsigned char ch,
                           Segment segment) {
    const detail::stroke_glyph &glyph = detail::stroked_glyphs[ch];
    const detail::stroke_point *points = detail::stroked_points + glyph.first;
    bool have_previous = false;
    int px = 0, py = 0;
    for (int i = 0; i < glyph.count; ++i) {
        if (points[i].x == detail::pen_up) {
            have_previous = false;
            continue;
        }
        const int along = pen + round_div((points[i].x - glyph.left) * s.num_x, s.den_x);
        const int across = round_div((points[i].y - detail::stroke_cap_top) * s.num_y, s.den_y);
        int sx, sy;
        where.to_screen(along, across, sx, sy);
        if (have_previous) segment(px, py, sx, sy);
        px = sx;
        py = sy;
        have_previous = true;
    }
}

// Lays out the ink of a text at (x, y) in the current text settings, glyph by glyph: each
// stroke of the stroked face as segments from one screen point to the next, each pixel of the
// bitmap face as a point. Drawing and measuring the ink both walk this one layout.
template <class Segment, class Pixel>
void lay_out_ink(const text_style &style, int x, int y, const char *text, Segment segment,
                 Pixel pixel) {
    const placement where = place(style, x, y, text_width(style, text), text_height(style));
    const stroke_scale s = scale_of(style);
    int pen = 0;
    for (const char *p = text; *p; ++p) {
        const auto ch = static_cast<unsigned char>(*p);
        if (is_stroked(style))
            lay_out_stroked_glyph(where, pen, s, ch, segment);
        else
            lay_out_bitmap_glyph(where, pen, style.charsize, ch, pixel);
        pen += glyph_advance(style, ch);
    }
}

}  // namespace

int textheight(const char *) {
    // The height belongs to the font and size, whatever the string.
    return text_height(detail::current_text_style());
}

int textwidth(const char *textstring) {
    if (!textstring) return 0;
    return text_width(detail::current_text_style(), textstring);
}

void outtextxy(int x, int y, const char *textstring) {
    if (!textstring || !*textstring) return;
    const int colour = getcolor();
    // Solid 1-pixel strokes, whatever the line style.
    lay_out_ink(
        detail::current_text_style(), x, y, textstring,
        [](int x1, int y1, int x2, int y2) { detail::stroke(x1, y1, x2, y2); },
        [colour](int px, int py) { detail::plot(px, py, colour); });
    detail::touch();
}

void gettextink(int x, int y, const char *textstring, textinktype *ink) {
    if (!ink) return;
    *ink = {0, 0, -1, -1};
    if (!textstring) return;
    bool any = false;
    auto take = [&](int px, int py) {
        if (!any || px < ink->left) ink->left = px;
        if (!any || px > ink->right) ink->right = px;
        if (!any || py < ink->top) ink->top = py;
        if (!any || py > ink->bottom) ink->bottom = py;
        any = true;
    };
    // A solid line sets its two ends and nothing outside the box they span.
    lay_out_ink(
        detail::current_text_style(), x, y, textstring,
        [&](int x1, int y1, int x2, int y2) {
            take(x1, y1);
            take(x2, y2);
        },
        take);
}

}  // namespace gfx
