// The text console. A text program writes to the 80 x 25 text screen (a character and an
// attribute per cell) that its backend shows. A graphics program writes, while graphics is on,
// into the graphics screen in the adapter's character cells, as the BIOS's own character output
// did; before and after graphics, to the real standard output, so that a fatal message is seen
// in the terminal that started the program.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/dos/internal.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

namespace dos {
namespace {

constexpr uint16_t normal_attribute = 0x07;  // light grey on black
constexpr int cell_width = 8;
constexpr int tab_width = 8;

uint16_t cells[internal::text_rows * internal::text_columns];
uint64_t generation = 0;
int column = 1, row = 1;

enum class console_target { text_screen, graphics_screen, standard_output };

console_target target() {
    internal::active_backend();
    if (internal::graphics_is_open()) return console_target::graphics_screen;
    if (internal::active_kind() == program_kind::graphics) return console_target::standard_output;
    return console_target::text_screen;
}

int columns_of(console_target t) {
    if (t != console_target::graphics_screen) return internal::text_columns;
    return gfx::framebuffer().width / cell_width;
}

int rows_of(console_target t) {
    if (t != console_target::graphics_screen) return internal::text_rows;
    return gfx::framebuffer().height / gfx::text_cell_height();
}

void blank_text_screen() {
    for (uint16_t &c : cells) c = normal_attribute << 8 | ' ';
    ++generation;
}

void scroll_text_screen() {
    std::memmove(cells, cells + internal::text_columns,
                 sizeof cells - internal::text_columns * sizeof cells[0]);
    for (int c = 0; c < internal::text_columns; ++c)
        cells[(internal::text_rows - 1) * internal::text_columns + c] = normal_attribute << 8 | ' ';
    ++generation;
}

void put_cell(console_target t, unsigned char ch) {
    if (t == console_target::graphics_screen) {
        int h = gfx::text_cell_height();
        gfx::draw_char_cell((column - 1) * cell_width, (row - 1) * h, ch, h, gfx::getcolor(), 0);
    } else {
        cells[(row - 1) * internal::text_columns + (column - 1)] = normal_attribute << 8 | ch;
        ++generation;
    }
}

void line_feed(console_target t) {
    if (row < rows_of(t)) {
        ++row;
    } else if (t == console_target::text_screen) {
        scroll_text_screen();
    }
    // The graphics screen does not scroll: the last row is written over.
}

// One character of output. Through the standard output stream a line feed also returns the
// carriage, as the DOS text stream wrote CR LF; putch moves down only.
void emit(unsigned char ch, bool stream) {
    if (ch == 7) {
        internal::ring_bell();
        return;
    }
    console_target t = target();
    if (t == console_target::standard_output) {
        if (ch != '\r') std::fputc(ch, stdout);  // the terminal's own line ends
        return;
    }
    switch (ch) {
    case '\n':
        if (stream) column = 1;
        line_feed(t);
        return;
    case '\r': column = 1; return;
    case '\b':
        if (column > 1) --column;
        return;
    case '\t':
        do emit(' ', stream);
        while ((column - 1) % tab_width != 0);
        return;
    default: break;
    }
    put_cell(t, ch);
    if (++column > columns_of(t)) {
        column = 1;
        line_feed(t);
    }
}

// Output is shown at once.
void show() {
    if (target() == console_target::standard_output)
        std::fflush(stdout);
    else
        internal::poll(pump_kind::events, 0);
}

}  // namespace

void clrscr() {
    console_target t = target();
    if (t == console_target::text_screen) {
        blank_text_screen();
    } else if (t == console_target::graphics_screen) {
        for (row = 1; row <= rows_of(t); ++row)
            for (column = 1; column <= columns_of(t); ++column) put_cell(t, ' ');
    }
    column = row = 1;
    show();
}

void gotoxy(int new_column, int new_row) {
    console_target t = target();
    if (new_column < 1 || new_column > columns_of(t) || new_row < 1 || new_row > rows_of(t)) return;
    column = new_column;
    row = new_row;
    if (t == console_target::text_screen) ++generation;  // the cursor moved
}

int printf(const char *format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (length < 0) return length;
    std::vector<char> large;
    const char *text = small;
    if (static_cast<std::size_t>(length) >= sizeof small) {
        large.resize(static_cast<std::size_t>(length) + 1);
        va_start(args, format);
        std::vsnprintf(large.data(), large.size(), format, args);
        va_end(args);
        text = large.data();
    }
    for (int i = 0; i < length; ++i) emit(static_cast<unsigned char>(text[i]), true);
    show();
    return length;
}

int putch(int c) {
    emit(static_cast<unsigned char>(c), false);
    show();
    return c & 0xFF;
}

int putchar(int c) {
    emit(static_cast<unsigned char>(c), true);
    show();
    return c & 0xFF;
}

void put_glyphs(const char *text, std::size_t length) {
    console_target t = target();
    if (t == console_target::standard_output) {
        for (std::size_t i = 0; i < length; ++i)
            std::fputs(internal::utf8_from_cp437(static_cast<unsigned char>(text[i])).c_str(),
                       stdout);
    } else {
        const int last_column = columns_of(t);
        for (std::size_t i = 0; i < length && column <= last_column; ++i) {
            put_cell(t, static_cast<unsigned char>(text[i]));
            ++column;
        }
        if (column > last_column) column = last_column;  // the cursor stays on its row
    }
    show();
}

char *read_line(char *buffer, std::size_t max_chars) {
    std::size_t count = 0;
    for (;;) {
        int c = getch();
        if (c == 0) {  // an extended key has no place in a line
            getch();
            continue;
        }
        if (c == KEY_ENTER) break;
        if (c == KEY_BACKSPACE) {
            if (count > 0) {
                --count;
                emit('\b', false);
                emit(' ', false);
                emit('\b', false);
                show();
            }
            continue;
        }
        if (c < ' ' || c == 0x7F) continue;
        if (count >= max_chars) {
            internal::ring_bell();
            continue;
        }
        buffer[count++] = static_cast<char>(c);
        putch(c);
    }
    buffer[count] = '\0';
    emit('\r', false);
    emit('\n', false);
    show();
    return buffer;
}

namespace internal {

text_screen_view text_screen() { return {cells, column, row, generation}; }

void reset_console() {
    blank_text_screen();
    column = row = 1;
}

}  // namespace internal
}  // namespace dos
