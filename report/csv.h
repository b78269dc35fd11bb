// The trials as CSV for spreadsheets: one row per trial in the order of the files and of the
// records in them (report/trial_table.h), UTF-8 with a byte order mark, RFC 4180 quoting,
// CRLF line ends.
#pragma once

#include <functional>
#include <string>

#include "report/class_results.h"
#include "report/text_sink.h"

struct csv_style {
    char separator;     // between cells
    char decimal_mark;  // in every number cell
};
inline constexpr csv_style csv_comma{',', '.'};      // for spreadsheets in English
inline constexpr csv_style csv_semicolon{';', ','};  // for spreadsheets in Portuguese

// A way to go through every trial once, in order (replay_trials, or a test's list).
using trial_walk = std::function<std::string(const std::function<void(const class_trial &)> &)>;

// Writes the header row and one row per trial. Returns "" or why the trials could not be read.
std::string write_csv(const class_results &results, const trial_walk &walk,
                      const csv_style &style, const text_sink &sink);
