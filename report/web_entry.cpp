// The report for the lister pages of the web build: the page hands over the bytes of history
// files and takes back the CSV or the report page, made by the same code as verdanto-report.
// The names are plain C, so that the page's script can call them; the files handed over and
// the last text made are kept here between the calls.
#include <cstddef>
#include <string>
#include <vector>

#include "report/csv.h"
#include "report/history_reading.h"
#include "report/html_report.h"

namespace {

// What report_make makes.
enum report_kind { csv_with_commas = 0, csv_with_semicolons = 1, report_page = 2 };

std::vector<history_file> files;
std::string text;  // the last CSV, page or refusal

}  // namespace

extern "C" {

// Forgets the files handed over and the last text.
void report_clear() {
    files.clear();
    text.clear();
}

// Keeps a history file of the given name and bytes. A name that does not tell its edition is
// read as the edition that edition_name tells (the page's own history file). Returns 1, or 0
// with the refusal, which names the file, as the text.
int report_add(const char *name, const char *bytes, std::size_t length, const char *edition_name) {
    history_file file;
    text = read_history(name, std::string(bytes, length), edition_from_name(edition_name), file);
    if (!text.empty()) return 0;
    files.push_back(std::move(file));
    return 1;
}

// Makes the CSV or the report page of the files kept, as the text.
void report_make(int kind) {
    text = kind == report_page
               ? html_report(files)
               : csv_text(files, kind == csv_with_semicolons ? csv_semicolon : csv_comma);
}

const char *report_text() { return text.data(); }
std::size_t report_text_length() { return text.size(); }
}
