// The report for the lister pages of the web build: the page hands over the bytes of history
// files and takes back the CSV or the report page, made by the same code as verdanto-report:
// the files read once into the class's results, then only rendered.
// The names are plain C, so that the page's script can call them; the files handed over and
// the last text made are kept here between the calls.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "report/class_results.h"
#include "report/csv.h"
#include "report/dates.h"
#include "report/html_report.h"
#include "report/shown_text.h"

namespace {

// What report_make makes.
enum report_kind { csv_with_commas = 0, csv_with_semicolons = 1, report_page = 2 };

struct kept_file {
    class_file file;
    std::string bytes;
};

std::vector<kept_file> files;
std::string text;  // the last CSV, page or refusal

// The bytes of a file handed over, a block at a time from the start.
block_reader reader_of(const std::string &bytes) {
    return [&bytes, at = std::size_t{0}](char *into, std::size_t size, std::string &) mutable {
        const std::size_t n = std::min(size, bytes.size() - at);
        std::memcpy(into, bytes.data() + at, n);
        at += n;
        return static_cast<long long>(n);
    };
}

// The class of the files kept. A refusal was given when the file was handed over.
void read_class(class_results &results) {
    start_class(results, "", report_date());
    for (const kept_file &k : files) add_history(results, k.file, reader_of(k.bytes));
    finish_class(results);
}

}  // namespace

extern "C" {

// Forgets the files handed over and the last text.
void report_clear() {
    files.clear();
    text.clear();
}

// Keeps a history file of the given name and bytes, read as the edition that edition_name
// tells (the page's own history file) whatever its own name tells: a lister page lists every
// file as its edition, so a file it is handed must be one of that edition. Returns 1, or 0
// with the refusal, which names the file, as the text.
int report_add(const char *name, const char *bytes, std::size_t length, const char *edition_name) {
    kept_file k{class_file{}, std::string(bytes, length)};
    k.file.name = name;
    k.file.shown_name = escaped_utf8(name);
    k.file.settings = edition_from_name(edition_name);
    if (!k.file.settings) {
        text = edition_not_told(k.file.shown_name);
        return 0;
    }
    class_results check;
    start_class(check, "", 0);
    text = add_history(check, k.file, reader_of(k.bytes));
    if (!text.empty()) return 0;
    files.push_back(std::move(k));
    return 1;
}

// Makes the CSV or the report page of the files kept, as the text.
void report_make(int kind) {
    class_results results;
    read_class(results);
    std::string made;
    const text_sink sink = [&](std::string_view piece) { made += piece; };
    if (kind == report_page) {
        write_html_report(results, sink);
    } else {
        const trial_walk walk = [&](const std::function<void(const class_trial &)> &each) {
            std::vector<block_reader> readers;
            for (const kept_file &k : files) readers.push_back(reader_of(k.bytes));
            return replay_trials(results, readers, each);
        };
        write_csv(results, walk, kind == csv_with_semicolons ? csv_semicolon : csv_comma, sink);
    }
    text = std::move(made);
}

const char *report_text() { return text.data(); }
std::size_t report_text_length() { return text.size(); }
}
