#include "toolkit/pages/page_markup.h"

#include <cstdlib>
#include <cstring>

#include "platform/graphics/graphics.h"
#include "toolkit/graphics/int16_math.h"
#include "toolkit/graphics/logical.h"
#include "toolkit/pages/data_file_check.h"
#include "toolkit/pages/page_lines.h"
#include "toolkit/pages/picture.h"

namespace {

// The page's base style: the small stroked font on a grid of 40 columns and 25 rows.
constexpr int16_t base_font = gfx::SMALL_FONT;
constexpr int16_t base_columns = 40;
constexpr int16_t base_rows = 25;

// Numbers and products are kept to 16 bits after each operation (lg16::low16), as on the
// original machine. A command's next number: decimal as atol reads it, cut to 16 bits; a
// missing one is 0.
int16_t next_number(char **rest) {
    const char *word = next_page_word(rest);
    return word != nullptr ? lg16::low16(std::strtol(word, nullptr, 10)) : 0;
}

void place_picture(char **rest) {
    char name[picture_name_max + 1] = "";
    if (const char *word = next_page_word(rest)) {
        std::strncpy(name, word, picture_name_max);
        name[picture_name_max] = '\0';
    }
    int16_t x = next_number(rest);
    int16_t y = next_number(rest);
    check_data_file(name, -1, -1);
    draw_picture(name, x, y);
}

}  // namespace

page_state begin_page() {
    lg_set_text_style(base_font, gfx::HORIZ_DIR, base_columns, base_rows);
    auto unit = static_cast<int16_t>(gfx::textheight("M"));
    auto m_width = static_cast<int16_t>(gfx::textwidth("M"));
    return page_state{0, 1, 1, 0, unit, m_width, unit};
}

const char *run_page_command(const char *line, page_state *state, int16_t *page_end) {
    const char *next = following_line(line);
    char text[page_line_max + 1];
    copy_page_line(line, text);
    char *rest = text;
    const char *keyword = next_page_word(&rest);
    if (keyword == nullptr) return next;

    if (std::strcmp(keyword, "#CENTRED") == 0) {
        state->alignment = 1;
    } else if (std::strcmp(keyword, "#LEFT") == 0) {
        state->alignment = 0;
    } else if (std::strcmp(keyword, "#LARGE") == 0) {
        state->size = 2;
    } else if (std::strcmp(keyword, "#SMALL") == 0) {
        state->size = 1;
    } else if (std::strcmp(keyword, "#COLOUR") == 0) {
        state->colour = next_number(&rest);
    } else if (std::strcmp(keyword, "#POS") == 0) {
        state->y = lg16::low16(next_number(&rest) * state->unit);
    } else if (std::strcmp(keyword, "#SPACE") == 0) {
        state->y = lg16::low16(state->y + lg16::low16(next_number(&rest) * state->step));
    } else if (std::strcmp(keyword, "#LS") == 0) {
        // Eighths of a line: 8 is single spacing, 12 one and a half.
        state->step = lg16::low16(lg16::low16(next_number(&rest) * state->unit) / 8);
    } else if (std::strcmp(keyword, "#INDENT") == 0) {
        // Measured in the style in force: the last text line's, or the base style.
        state->margin = lg16::low16(next_number(&rest) * gfx::textwidth("M"));
    } else if (std::strcmp(keyword, "#PICTURE") == 0) {
        place_picture(&rest);
    } else if (std::strcmp(keyword, "#NEWPAGE") == 0) {
        state->y = 0;
        *page_end = 1;
    } else if (std::strcmp(keyword, "#END") == 0) {
        *page_end = 1;
        return nullptr;
    }
    // Any other word is an unknown command and does nothing.
    return next;
}

const char *draw_text_line(const char *line, page_state *state) {
    const char *next = following_line(line);
    char text[page_line_max + 1];
    copy_page_line(line, text);

    int x;
    if (state->alignment == 1) {
        x = device_max_x() / 2;
        gfx::settextjustify(gfx::CENTER_TEXT, gfx::TOP_TEXT);
    } else {
        x = state->margin;
        gfx::settextjustify(gfx::LEFT_TEXT, gfx::TOP_TEXT);
    }
    gfx::textsettingstype style{};
    gfx::gettextsettings(&style);
    lg_set_text_style(static_cast<int16_t>(style.font), static_cast<int16_t>(style.direction),
                      static_cast<int16_t>(base_columns / state->size),
                      static_cast<int16_t>(base_rows / state->size));
    gfx::setcolor(state->colour);
    gfx::outtextxy(x, lg16::low16(state->y - 2), text);
    state->y = lg16::low16(state->y + lg16::low16(state->size * state->step));
    return next;
}

const char *render_page(const char *start) {
    page_state state = begin_page();
    int16_t page_end = 0;
    const char *at = start;
    while (page_end == 0 && at != nullptr && *at != '\0')
        at = (*at == '#') ? run_page_command(at, &state, &page_end) : draw_text_line(at, &state);
    return (at != nullptr && *at != '\0') ? at : nullptr;
}
