// What the display shows now, the one place that decides it: the graphics screen while
// graphics is on; else, for a text program, the 80 x 25 text screen in the adapter's 8 x 16
// face; else (a graphics program between closegraph and its end, whose console is standard
// output) nothing. With it come the sixteen colours, the border colour around the picture and
// a generation that changes with any of them, and the frame gate that decides when a backend
// presents a frame. The window, the web page and the headless snapshots draw only what this
// gives them; the terminal shows the text screen's characters.
#pragma once

#include <cstdint>
#include <vector>

namespace dos::display {

enum class content { nothing, graphics, text };

struct picture {
    content shows;
    const uint8_t *pixels;  // width * height colour indices 0..15, row by row; null for nothing
    int width, height;
    const uint32_t *colours;  // sixteen 0xRRGGBB colours for the indices
    uint32_t border;          // 0xRRGGBB around the picture, as the monitor showed it
    uint64_t generation;      // changes whenever what is shown may have changed
};

// A box of pixels, right and bottom exclusive; empty when right <= left.
struct box {
    int left, top, right, bottom;
};
// The box of the pixels of a picture that differ from those of an earlier one of the same size
// (width * height colour indices each); empty (right == 0) when none does. A backend that
// keeps what it showed sends only this box again.
box changed_box(const uint8_t *now, const uint8_t *before, int width, int height);
// The same, band by band: the picture's rows in bands of changed_band_rows, each band's own
// changed box, the bands with no change left out and neighbouring bands of the same width
// joined. A screen redrawn in places (a new question, the cleared fields of a new trial)
// changes a few pixels in rows far apart: sent band by band, about half of its one box
// reaches the display.
constexpr int changed_band_rows = 16;
void changed_bands(const uint8_t *now, const uint8_t *before, int width, int height,
                   std::vector<box> &bands);

// What the display shows now, ready to draw.
picture now();
// The text screen as a picture, whether or not the display shows it (a headless snapshot of a
// graphics program's text screen).
picture text_screen_picture();

// The frame gate. present_when_due(draw) calls draw with now() when it changed since the last
// frame (or a backend asked for a redraw), at most once a frame interval, so that a program
// that draws in a busy loop costs one frame a display frame. When a frame goes out depends on
// what the program does as the backend is polled: a program blocked on a key has drawn all it
// will draw before one comes, and what it shows is presented at once; a program that waits
// (sleeps until a time) is shown at the frame interval; a program that works (writes to its
// console, reads the clock without waiting) is in the middle of a page, which is held until it
// waits, or until it has been working on it for a frame interval, so that no half-drawn page
// is shown. The answer to a key is let through at once: the first change after the program
// has read a key that came through press_key is shown as soon as the program waits, without
// waiting for the interval, and logged as "shown" with the time from the key to the frame.
// While that key still waits to be read, what the program draws before reading it is held
// back for up to a frame, so that showing it does not delay the answer. Returns when a pending
// frame may be shown, 0 when none is pending.
uint64_t present_when_due(void (*draw)(const picture &));
void set_frame_interval(uint64_t us);  // the display's refresh period; 60 Hz until told
void redraw();                         // what was presented is lost (a window exposed, resized)

// The text screen as a terminal shows it: one Unicode character a cell, row by row.
struct text_characters {
    const char32_t *cells;
    int columns, rows;
    int cursor_column, cursor_row;  // from 1
    uint64_t generation;
};
text_characters text_screen_characters();
// The same gate for a backend that shows the text screen's characters (a terminal).
uint64_t present_text_when_due(void (*draw)(const text_characters &));
// The text screen as 25 lines of UTF-8 (a headless snapshot); false when it cannot be written.
bool save_text_screen(const char *path);

}  // namespace dos::display
