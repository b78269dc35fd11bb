// The text style shared by the graphics library's text files: what settextstyle,
// settextjustify and setusercharsize have set.
#pragma once

namespace gfx::detail {

struct text_style {
    int font = 0;       // DEFAULT_FONT: the 8 x 8 bitmap font; any other number is stroked
    int direction = 0;  // HORIZ_DIR or VERT_DIR (reading upwards)
    int charsize = 1;   // bitmap: 1..10 times the cell; stroked: n / 4 of the face, 0 = user size
    int horiz = 0;      // LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT
    int vert = 2;       // BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT
    int multx = 1, divx = 1, multy = 1, divy = 1;  // user character size
};

const text_style &current_text_style();

}  // namespace gfx::detail
