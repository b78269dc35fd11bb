// CSV rows of the trials.
#include "report/csv.h"

#include <string_view>

#include "report/trial_table.h"

namespace {

// The text starts with a UTF-8 byte order mark, so that spreadsheets that otherwise guess a
// local code page read the accented names right.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr std::string_view line_end = "\r\n";

// One cell. A cell holding the separator, a quote or a line end is quoted, its quotes doubled
// (RFC 4180). A text that a spreadsheet would take for a formula (it starts with =, +, -, @,
// a tab or a carriage return) gets a leading apostrophe, so that a name typed by a pupil or a
// file name can never run as a formula in the teacher's spreadsheet. Numbers are the report's
// own digits and go as they are.
void put_cell(buffered_sink &out, std::string_view text, bool is_text, const csv_style &style) {
    const bool formula_like = is_text && !text.empty() &&
                              std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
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

}  // namespace

std::string write_csv(const class_results &results, const trial_walk &walk,
                      const csv_style &style, const text_sink &sink) {
    buffered_sink out(sink);
    out << byte_order_mark;
    const std::size_t columns = trial_columns_of(results);
    for (std::size_t i = 0; i < columns; ++i) {
        if (i > 0) out << style.separator;
        put_cell(out, trial_column_titles[i], true, style);
    }
    out << line_end;
    trial_cell cells[trial_columns];
    return walk([&](const class_trial &t) {
        trial_cells(results, t, style.decimal_mark, cells);
        for (std::size_t i = 0; i < columns; ++i) {
            if (i > 0) out << style.separator;
            put_cell(out, cells[i].text, cells[i].kind == cell_kind::text, style);
        }
        out << line_end;
    });
}
