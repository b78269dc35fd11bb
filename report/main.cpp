// verdanto-report: the trials of history files as CSV or as a report page. Reads every file
// whole and checks it before anything is written, so that a refused file leaves no half output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "report/csv.h"
#include "report/history_reading.h"
#include "report/html_report.h"
#include "report/options.h"

namespace {

constexpr const char *program = "verdanto-report";
constexpr int status_file_fault = 1;
constexpr int status_bad_options = 2;
constexpr std::size_t read_block = 1 << 20;

void say(const std::string &message) { std::fprintf(stderr, "%s: %s\n", program, message.c_str()); }

// The whole file, or "" with the reason in error.
bool read_file(const std::string &name, std::string &bytes, std::string &error) {
    std::FILE *f = std::fopen(name.c_str(), "rb");
    if (!f) {
        error = "cannot open " + name + ": " + std::strerror(errno);
        return false;
    }
    // A regular file's size is known: one allocation of the right size, not a doubling string
    // that may reach twice the file's size.
    std::error_code unknown;
    const std::uintmax_t size = std::filesystem::file_size(name, unknown);
    if (!unknown) bytes.reserve(static_cast<std::size_t>(size));
    std::string block(read_block, '\0');
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) bytes.append(block, 0, got);
    const bool failed = std::ferror(f);
    const int reason = errno;
    std::fclose(f);
    if (failed) error = "cannot read " + name + ": " + std::strerror(reason);
    return !failed;
}

// Output to a file goes to a new file beside it first and takes the name once complete, so
// that a failed run never leaves a truncated spreadsheet or page under the name.
struct output_file {
    std::string name, temporary;
    std::FILE *stream = nullptr;
    bool failed = false;
};

bool open_output(output_file &out) {
    if (out.name.empty()) {
        out.stream = stdout;
        return true;
    }
    std::random_device entropy;
    for (int attempt = 0; attempt < 100 && !out.stream; ++attempt) {
        out.temporary = out.name + ".part" + std::to_string(entropy() % 1000000);
        out.stream = std::fopen(out.temporary.c_str(), "wbx");
        if (!out.stream && errno != EEXIST) break;
    }
    if (!out.stream) say("cannot write " + out.name + ": " + std::strerror(errno));
    return out.stream != nullptr;
}

bool close_output(output_file &out) {
    const std::string shown = out.name.empty() ? "the standard output" : out.name;
    out.failed = out.failed || std::fflush(out.stream) != 0 || std::ferror(out.stream);
    int reason = errno;
    if (!out.name.empty()) {
        out.failed = std::fclose(out.stream) != 0 || out.failed;
        reason = out.failed ? errno : reason;
        if (!out.failed && std::rename(out.temporary.c_str(), out.name.c_str()) != 0) {
            out.failed = true;
            reason = errno;
        }
        if (out.failed) std::remove(out.temporary.c_str());
    }
    if (out.failed) say("cannot write " + shown + ": " + std::strerror(reason));
    return !out.failed;
}

}  // namespace

int main(int argc, char **argv) {
    report_options options;
    const std::string bad = parse_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!bad.empty()) {
        say(bad);
        std::fprintf(stderr, "Try '%s --help'.\n", program);
        return status_bad_options;
    }
    if (options.help) {
        std::fputs(usage_text, stdout);
        return 0;
    }

    // Nor is one replaced under another name: the output may not be one of the files read.
    for (const std::string &name : options.files) {
        std::error_code unknown;
        if (!options.output.empty() && std::filesystem::equivalent(name, options.output, unknown)) {
            say("--output " + options.output + " is the history file " + name +
                "; the report never replaces one");
            return status_bad_options;
        }
    }

    std::vector<history_file> files;
    bool all_read = true;
    for (const std::string &name : options.files) {
        std::string bytes, error;
        history_file file;
        if (read_file(name, bytes, error))
            error = read_history(name, std::move(bytes), options.fallback, file);
        if (error.empty())
            files.push_back(std::move(file));
        else
            say(error);
        all_read = all_read && error.empty();
    }
    if (!all_read) return status_file_fault;

    output_file out{options.output, "", nullptr, false};
    if (!open_output(out)) return status_file_fault;
    const text_sink sink = [&](std::string_view piece) {
        out.failed =
            out.failed || std::fwrite(piece.data(), 1, piece.size(), out.stream) != piece.size();
    };
    if (options.kind == output_kind::html)
        write_html_report(files, sink);
    else
        write_csv(files, options.semicolons ? csv_semicolon : csv_comma, sink);
    return close_output(out) ? 0 : status_file_fault;
}
