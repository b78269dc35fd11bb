// The report program's command line.
#pragma once

#include <string>
#include <vector>

#include "sim/edition.h"

enum class output_kind { csv, html };

struct report_options {
    output_kind kind = output_kind::csv;
    bool semicolons = false;                     // CSV with ";" and decimal commas
    const edition_settings *fallback = nullptr;  // for names that do not tell the edition
    std::string output;                          // empty: standard output
    bool help = false;
    std::vector<std::string> files;
};

// Reads the arguments after the program name. Returns "" and fills out, or the message for a
// bad command line.
std::string parse_options(const std::vector<std::string> &args, report_options &out);

extern const char *const usage_text;
