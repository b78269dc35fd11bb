// The teacher's downloads, made on the server by the report's own code from the class folder:
// the report page, the CSV (commas, or semicolons and decimal commas) and the workbook, with
// the times the server received each trial.
#pragma once

#include <string>

enum class teacher_report { page, csv_comma, csv_semicolon, workbook };

// The report's bytes, or "" with error set.
std::string make_teacher_report(teacher_report kind, std::string &error);
