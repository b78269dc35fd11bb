// Small framed labels in device pixels: a text, or an arrow symbol, with a rectangle round it.
// Sizes come from the current text style, with "M" as the reference letter.
#include "toolkit/graphics/framed_label.h"

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/int16_math.h"
#include "toolkit/graphics/points.h"

namespace {

enum arrow_codes : unsigned char {
    ARROW_UP = 24,
    ARROW_DOWN = 25,
    ARROW_LEFT = 26,
    ARROW_RIGHT = 27
};

bool is_arrow_code(unsigned char c) { return c >= ARROW_UP && c <= ARROW_RIGHT; }

int16_t width_of(const char *text) { return lg16::low16(gfx::textwidth(text)); }
int16_t height_of(const char *text) { return lg16::low16(gfx::textheight(text)); }

}  // namespace

int16_t label_width(const char *label) {
    const auto first = static_cast<unsigned char>(label[0]);
    if (first == 0) return 0;
    if (first < 32) return width_of("M");  // a control code stands for one letter
    return width_of(label);
}

void draw_arrow(int16_t x, int16_t y, int16_t code) {
    using namespace lg16;
    if (code < ARROW_UP || code > ARROW_RIGHT) return;  // no symbol for other codes
    gfx::fillsettingstype saved{};
    gfx::getfillsettings(&saved);
    gfx::setfillstyle(gfx::SOLID_FILL, gfx::getcolor());

    const int16_t w = width_of("M");
    const int16_t h = height_of("M");
    const int16_t x0 = sub(x, 1);
    const int16_t right = add(x0, w);
    const int16_t bottom = add(y, h);
    const int16_t cx = add(x0, div(w, 2));
    const int16_t cy = add(y, div(h, 2));

    point shaft_from{}, shaft_to{};
    point head[3]{};
    switch (code) {
    case ARROW_UP:
        shaft_from = {cx, bottom}, shaft_to = {cx, y};
        head[0] = {cx, y}, head[1] = {x0, cy}, head[2] = {right, cy};
        break;
    case ARROW_DOWN:
        shaft_from = {cx, y}, shaft_to = {cx, bottom};
        head[0] = {cx, bottom}, head[1] = {x0, cy}, head[2] = {right, cy};
        break;
    case ARROW_LEFT:
        shaft_from = {right, cy}, shaft_to = {x0, cy};
        head[0] = {x0, cy}, head[1] = {cx, y}, head[2] = {cx, bottom};
        break;
    default:  // ARROW_RIGHT
        shaft_from = {x0, cy}, shaft_to = {right, cy};
        head[0] = {right, cy}, head[1] = {cx, y}, head[2] = {cx, bottom};
        break;
    }
    gfx::moveto(shaft_from.x, shaft_from.y);
    gfx::lineto(shaft_to.x, shaft_to.y);
    gfx::fillpoly(3, head);
    gfx::setfillstyle(saved.pattern, saved.color);
}

void framed_label(int16_t x, int16_t y, const char *label, int16_t text_colour,
                  int16_t frame_colour, int16_t margin) {
    using namespace lg16;
    const int16_t w = label_width(label);
    if (w == 0) return;
    const int16_t h = height_of(label);
    const int saved_colour = gfx::getcolor();
    gfx::setcolor(text_colour);
    const auto first = static_cast<unsigned char>(label[0]);
    if (is_arrow_code(first)) {
        draw_arrow(x, y, first);
    } else {
        gfx::outtextxy(x, y, label);
    }
    gfx::setcolor(frame_colour);
    // KEPT QUIRK: the frame is lopsided, twice the margin on the left and at the bottom and
    // once on the right and at the top; the menus' hint rows are laid out on it.
    gfx::rectangle(sub(x, mul(2, margin)), sub(y, margin), add(add(x, w), margin),
                   add(add(y, h), mul(2, margin)));
    gfx::setcolor(saved_colour);
}
