// The trials of history files as CSV for spreadsheets: one row per trial in file order, UTF-8,
// RFC 4180 quoting, CRLF line ends.
#pragma once

#include <string>
#include <vector>

#include "report/history_reading.h"
#include "report/text_sink.h"

struct csv_style {
    char separator;     // between cells
    char decimal_mark;  // in the height column
};
inline constexpr csv_style csv_comma{',', '.'};      // the default, for any spreadsheet
inline constexpr csv_style csv_semicolon{';', ','};  // as Portuguese spreadsheets expect

// Writes the header row and one row per trial of each file, in the order given.
void write_csv(const std::vector<history_file> &files, const csv_style &style,
               const text_sink &sink);
std::string csv_text(const std::vector<history_file> &files, const csv_style &style);
