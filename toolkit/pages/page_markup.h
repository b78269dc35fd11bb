// The page markup: every line of a page text is either a text line, drawn unchanged, or a
// command line beginning with "#" that sets how the following lines are drawn. Positions are
// device pixels; numbers and their products are 16-bit, cut after each operation.
#pragma once

#include <cstdint>

// How the next text line of a page is drawn; made afresh for every page.
struct page_state {
    int16_t alignment;  // 0 left, 1 centred
    int16_t colour;     // colour index of text lines
    int16_t size;       // 1 normal, 2 large
    int16_t y;          // top of the next text line
    int16_t step;       // vertical advance of a normal-size line
    int16_t margin;     // x of left-aligned lines
    int16_t unit;       // height of "M" in the base style, fixed for the page
};

// Sets the page's base text style (font 2, horizontal, a 40 x 25 grid) and returns the state
// a page starts with: left, colour 1, size 1, y 0, step and unit the height of "M", margin
// its width.
page_state begin_page();

// Draws the page that starts at start (a line of a NUL-terminated page text) and returns the
// start of the next page, or null when the text ends or "#END" is met. The screen is not
// cleared first.
const char *render_page(const char *start);

// Carries out the command line at line. Returns the start of the following line, or null when
// the line was the text's last or held "#END". "#NEWPAGE" and "#END" set *page_end.
const char *run_page_command(const char *line, page_state *state, int16_t *page_end);

// Draws the text line at line and moves state->y down by one line of its size. Returns the
// start of the following line, or null when the line was the text's last.
const char *draw_text_line(const char *line, page_state *state);
