// The class's results as a workbook (.xlsx) of typed cells, which opens right in a spreadsheet
// of any language: numbers are numbers, names and marks are text, heights are metres with three
// decimals, dates are dates. Sheets: the trials (as the CSV), the summary per problem, each
// pupil's best per problem, the files read. Written with a constant amount of memory, whatever
// the number of trials.
#pragma once

#include <string>

#include "report/csv.h"
#include "report/text_sink.h"

// Returns "" or why the workbook could not be made.
std::string write_workbook(const class_results &results, const trial_walk &walk,
                           const text_sink &sink);
