// CSV rows of the trials. Columns: the file, the trial's place in it, the pupil's number and
// name, A, B and C as typed, the problem, whether it was drawn at random, the result as stored
// and the height as a number (empty for a plant that died).
#include "report/csv.h"

#include <string_view>

namespace {

// The text starts with a UTF-8 byte order mark, so that spreadsheets that otherwise guess a
// local code page read the accented names right.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view line_end = "\r\n";
constexpr std::string_view column_titles[] = {
    "Ficheiro", "Ensaio",   "Número",   "Nome",      "A",          "B",
    "C",        "Problema", "Ao acaso", "Resultado", "Altura (m)",
};
constexpr std::string_view yes = "sim", no = "não";

// One cell. A cell holding the separator, a quote or a line end is quoted, its quotes doubled
// (RFC 4180). A text that a spreadsheet would take for a formula (it starts with =, +, -, @,
// a tab or a carriage return) gets a leading apostrophe, so that a name typed by a pupil or a
// file name can never run as a formula in the teacher's spreadsheet.
void put_cell(buffered_sink &out, std::string_view text, const csv_style &style) {
    const bool formula_like =
        !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
    bool quoted = formula_like;
    for (char c : text)
        quoted = quoted || c == style.separator || c == '"' || c == '\r' || c == '\n';
    if (!quoted) {
        out << text;
        return;
    }
    out << '"';
    if (formula_like) out << '\'';
    for (char c : text) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

template <class Cells>
void put_row(buffered_sink &out, const Cells &cells, const csv_style &style) {
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) out << style.separator;
        put_cell(out, cell, style);
        first = false;
    }
    out << line_end;
}

}  // namespace

void write_csv(const std::vector<history_file> &files, const csv_style &style,
               const text_sink &sink) {
    buffered_sink out(sink);
    out << byte_order_mark;
    put_row(out, column_titles, style);
    for (const history_file &file : files) {
        const std::size_t count = trial_count(file);
        for (std::size_t i = 0; i < count; ++i) {
            const trial_fields t = trial_at(file, i);
            const std::string place = std::to_string(i + 1);
            const char problem[] = {static_cast<char>('0' + problem_number(t)), '\0'};
            std::string height(height_digits(t));
            for (char &c : height)
                if (c == '.') c = style.decimal_mark;
            const std::string name = utf8_text(t.nome);
            const std::string_view cells[] = {file.name,   place,    pupil_number(t),
                                              name,        t.ingr_A, t.ingr_B,
                                              t.ingr_C,    problem,  drawn_at_random(t) ? yes : no,
                                              t.pontuacao, height};
            put_row(out, cells, style);
        }
    }
}

std::string csv_text(const std::vector<history_file> &files, const csv_style &style) {
    return collected([&](const text_sink &sink) { write_csv(files, style, sink); });
}
