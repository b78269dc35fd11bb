// The report program's command line.
#pragma once

#include <string>
#include <vector>

#include "sim/edition.h"

enum class output_kind { csv, html, xlsx };

struct report_options {
    output_kind kind = output_kind::csv;
    bool semicolons = false;                     // CSV with ";" and decimal commas
    const edition_settings *fallback = nullptr;  // for names that do not tell the edition
    std::string output;                          // empty or "-": standard output
    std::string title;                           // of the class, on the page and the workbook
    bool help = false;
    std::vector<std::string> files;
    std::vector<std::string> folders;  // class folders (--folder): their histories are read
};

// Reads the arguments after the program name. Returns "" and fills out, or the message for a
// bad command line, in the user's language.
std::string parse_options(const std::vector<std::string> &args, report_options &out);

// The help text, in the user's language.
const char *usage_text();
