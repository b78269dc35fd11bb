// The listing itself: a heading, then one row per record from row 4 to row 23, a key at each
// page break. Records are read a page at a time, so the first page of a file of a million
// records shows as fast as that of a small one.
#include "lister/listing.h"

#include <cstring>

#include "platform/dos/dos.h"

dados_aluno registo{};
std::FILE *pont_fich = nullptr;
char tecla = 0;  // anything but Escape until a key is read

namespace {

constexpr int heading_last_row = 3;
constexpr int first_record_row = heading_last_row + 1;
constexpr int last_record_row = 23;
constexpr int records_per_page = last_record_row - first_record_row + 1;

struct placed_text {
    int column;
    const char *text;
};

// KEPT QUIRK: "reultados" and the two slightly different column headings are the original's
// screens, which the teachers know.
constexpr placed_text first_page_heading[] = {
    {1, "Num"},    {5, "Nome"},       {26, "Ingredientes:    [  A"}, {53, "B"}, {60, "C  ]"},
    {66, "Prob."}, {72, "Pontuacao"},
};
constexpr placed_text continuation_heading[] = {
    {1, "Num"},   {5, "Nome"},       {26, "Ingredientes:   [   A"}, {53, "B"}, {60, "C   ]"},
    {66, "Prob"}, {72, "Pontuacao"},
};

template <std::size_t N>
void draw_heading(const placed_text (&titles)[N]) {
    dos::clrscr();
    dos::gotoxy(20, 1);
    dos::printf("%s", "Listagens do ficheiro de reultados");
    for (const placed_text &title : titles) {
        dos::gotoxy(title.column, 2);
        dos::printf("%s", title.text);
    }
    dos::gotoxy(1, 3);
    for (int column = 1; column <= 80; ++column) dos::putch('-');
}

// A field is shown up to its NUL, and never past its width when the NUL is missing. Each byte
// shows as its glyph, as it would in the screen's memory: a carriage return, a line feed, a
// backspace or a bell forged into a name neither moves the cursor nor rings, so every field
// stays in its row and column; and a "%" is an ordinary character.
template <std::size_t Width>
void show_field(int column, int row, const char (&field)[Width]) {
    dos::gotoxy(column, row);
    dos::put_glyphs(field, strnlen(field, Width));
}

void show_record(int row) {
    show_field(1, row, registo.nro);
    show_field(5, row, registo.nome);
    show_field(42, row, registo.ingr_A);
    show_field(50, row, registo.ingr_B);
    show_field(58, row, registo.ingr_C);
    show_field(68, row, registo.prob);
    show_field(72, row, registo.pontuacao);
}

// One page of records read ahead; a trailing piece shorter than a record is never counted.
dados_aluno page[records_per_page];
std::size_t page_filled = 0;
std::size_t page_next = 0;

bool read_record() {
    if (page_next == page_filled) {
        page_filled = std::fread(page, sizeof(dados_aluno), records_per_page, pont_fich);
        page_next = 0;
        if (page_filled == 0) return false;
    }
    registo = page[page_next++];
    return true;
}

// One key, an extended key (0, then its scan code) taken whole: a page break or the end waits
// for one press, not for one code, so PgDn or an arrow never turns two pages at once.
char read_whole_key() {
    int key = dos::getch();
    if (key == 0) dos::getch();
    return static_cast<char>(key);
}

}  // namespace

void listar() {
    draw_heading(first_page_heading);
    int row = heading_last_row;
    std::rewind(pont_fich);
    page_filled = page_next = 0;
    bool have_record = read_record();
    for (;;) {
        if (tecla == dos::KEY_ESCAPE || !have_record) {
            read_whole_key();
            return;
        }
        show_record(++row);
        if (row == last_record_row) {
            tecla = read_whole_key();
            if (tecla == dos::KEY_ESCAPE) continue;  // no further page; the next key ends
            draw_heading(continuation_heading);
            row = heading_last_row;
        }
        have_record = read_record();
    }
}
