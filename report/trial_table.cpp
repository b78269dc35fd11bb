// The cells of a trial's row.
#include "report/trial_table.h"

#include <cstdlib>

#include "report/dates.h"
#include "sim/decimal_text.h"
#include "sim/growth_formula.h"

namespace {

trial_cell text(std::string value) { return {cell_kind::text, std::move(value), 0}; }

trial_cell whole(uint64_t value) {
    return {cell_kind::number, std::to_string(value), static_cast<double>(value)};
}

trial_cell quantity(const char *typed, char decimal_mark) {
    return {cell_kind::number, quantity_number_text(typed, decimal_mark), quantity_value(typed)};
}

// The pupil's number is a number when it is digits only; a number with a blank inside stays
// text, and no number is an empty cell.
trial_cell pupil_number_cell(const std::string &number) {
    if (number.empty()) return text("");
    for (char c : number)
        if (c < '0' || c > '9') return text(number);
    return whole(std::strtoull(number.c_str(), nullptr, 10));
}

trial_cell height(double metres, char decimal_mark) {
    const double rounded = static_cast<double>(nearest_thousandths(metres)) / 1000.0;
    return {cell_kind::height, metres_text(metres, decimal_mark), metres < 0 && rounded > 0 ? -rounded : rounded};
}

}  // namespace

std::size_t trial_columns_of(const class_results &results) {
    for (const class_file &f : results.files)
        if (!f.received.empty()) return trial_columns;
    return trial_columns - 1;
}

const char *yes_no(bool value) { return value ? "sim" : "não"; }

void trial_cells(const class_results &results, const class_trial &t, char decimal_mark,
                 trial_cell (&cells)[trial_columns]) {
    const pupil_results &p = results.pupils[t.pupil];
    trial_cell row[] = {
        text(results.files[t.file].shown_name),
        whole(static_cast<uint64_t>(t.edition)),
        whole(t.place),
        pupil_number_cell(p.number),
        text(p.name),
        whole(t.ensaio),
        whole(static_cast<uint64_t>(t.problem)),
        text(yes_no(t.at_random)),
        quantity(t.a, decimal_mark),
        quantity(t.b, decimal_mark),
        quantity(t.c, decimal_mark),
        text(t.result),
        height(t.height, decimal_mark),
        text(yes_no(t.flower)),
        text(yes_no(t.beat_record)),
        // When the class server received it; empty for a trial a native session wrote.
        text(t.received >= 0 ? date_text(t.received) : ""),
    };
    static_assert(std::size(row) == trial_columns);
    for (std::size_t i = 0; i < trial_columns; ++i) cells[i] = std::move(row[i]);
}
