// verdanto-report: the trials of history files as CSV, as a workbook or as a report page. Reads
// every file and checks it before anything is written, so that a refused file leaves no half
// output; the files are read a block at a time, and the CSV and the workbook read their
// trials again the same way, so that memory stays bounded however long the histories are.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/file_io.h"
#include "platform/dos/output_target.h"
#include "platform/dos/regular_file.h"
#include "report/class_results.h"
#include "report/csv.h"
#include "report/dates.h"
#include "report/html_report.h"
#include "report/messages.h"
#include "report/options.h"
#include "report/received_times.h"
#include "report/shown_text.h"
#include "report/workbook.h"

namespace {

constexpr const char *program = "verdanto-report";
constexpr int status_file_fault = 1;
constexpr int status_bad_options = 2;

void say(const std::string &text) { std::fprintf(stderr, "%s: %s\n", program, text.c_str()); }

// A history named on the command line. A symbolic link there is the teacher's own pointer (to
// a class folder on a share, say), so it is followed to its end, and what it ends on is opened
// as any other name: only a regular file, never through a further link planted meanwhile,
// never a FIFO or a device. What it led to is shown beside the name.
struct input {
    std::string opened;  // the path opened: the name, or where its links lead
    dos::file_facts facts;
};

std::string open_input(const std::string &name, const std::string &shown, input &in, int &fd) {
    in.opened = name;
    if (dos::is_symbolic_link(name.c_str())) {
        in.opened = dos::resolved_path(name.c_str());
        if (in.opened.empty())
            return message(dos::translated("cannot open %s: %s"), shown.c_str(),
                           dos::error_text(errno));
    }
    const dos::regular_file_open opened =
        dos::open_regular_file(in.opened.c_str(), dos::regular_file_access::read, false);
    if (opened.fd < 0 && opened.not_regular)
        return message(dos::translated("cannot read %s: it is %s, not a regular file"),
                       shown.c_str(), opened.not_regular);
    if (opened.fd < 0)
        return message(dos::translated("cannot open %s: %s"), shown.c_str(),
                       dos::error_text(errno));
    fd = opened.fd;
    dos::facts_of_open_file(fd, in.facts);
    return "";
}

block_reader reader_of(int fd) {
    return [fd](char *into, std::size_t size, std::string &error) {
        const long long got = dos::read_block(fd, into, size);
        if (got < 0) error = message(dos::translated("cannot read: %s"), dos::error_text(errno));
        return got;
    };
}

// The class server's journal beside a history, when there is one: the times it received the
// trials. A journal that cannot be read gives no times; the trials are read all the same.
received_by_offset journal_beside(const std::string &opened) {
    received_by_offset times;
    const std::string name = journal_name(opened);
    const dos::regular_file_open j =
        dos::open_regular_file(name.c_str(), dos::regular_file_access::read, false);
    if (j.fd < 0) return times;
    std::string text;
    char block[1 << 16];
    for (long long got; (got = dos::read_block(j.fd, block, sizeof block)) > 0;)
        text.append(block, static_cast<std::size_t>(got));
    dos::close_file(j.fd);
    each_journal_line(text, [&](const std::string &, int, const received_trial &e) {
        times[e.offset] = e;
    });
    return times;
}

// The histories of a class folder (--folder): those of both editions that are there.
void add_folder_histories(report_options &options) {
    for (const std::string &folder : options.folders)
        for (const edition_settings &e : edition_table) {
            const std::string name = folder + "/" + e.history_file;
            if (dos::regular_file_open f =
                    dos::open_regular_file(name.c_str(), dos::regular_file_access::read, false);
                f.fd >= 0) {
                dos::close_file(f.fd);
                options.files.push_back(name);
            }
        }
}

// Reads every file into the results; says each refusal. False when one was refused.
bool read_class(const report_options &options, class_results &results,
                std::vector<input> &inputs) {
    start_class(results, options.title, report_date());
    bool all_read = true;
    for (const std::string &name : options.files) {
        class_file file;
        file.name = name;
        file.shown_name = escaped_utf8(name);
        file.settings = edition_from_name(name);
        if (!file.settings) file.settings = options.fallback;
        std::string refused;
        input in;
        int fd = -1;
        if (!file.settings) refused = edition_not_told(file.shown_name);
        if (refused.empty()) refused = open_input(name, file.shown_name, in, fd);
        if (refused.empty()) {
            if (in.opened != name) file.link_to = escaped_utf8(in.opened);
            file.modified_known = true;
            file.modified = in.facts.modified_seconds;
            file.received = journal_beside(in.opened);
            refused = add_history(results, std::move(file), reader_of(fd));
            dos::close_file(fd);
        }
        if (!refused.empty()) say(refused);
        all_read = all_read && refused.empty();
        inputs.push_back(in);
    }
    finish_class(results);
    return all_read;
}

// The trials again, each file opened anew (a class may pass the number of files a process may
// hold open) and only if it is still the file read the first time.
std::string walk_again(const class_results &results, const std::vector<input> &inputs,
                       const std::function<void(const class_trial &)> &each) {
    std::vector<int> open(inputs.size(), -1);
    std::vector<block_reader> readers;
    std::size_t next = 0;
    std::string failed;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        readers.push_back([&, i](char *into, std::size_t size, std::string &error) -> long long {
            if (open[i] < 0) {
                while (next < i) {
                    if (open[next] >= 0) dos::close_file(open[next]);
                    open[next++] = -1;
                }
                input again;
                int fd = -1;
                error = open_input(inputs[i].opened, results.files[i].shown_name, again, fd);
                if (!error.empty()) return -1;
                if (again.facts.device != inputs[i].facts.device ||
                    again.facts.inode != inputs[i].facts.inode) {
                    dos::close_file(fd);
                    error = dos::translated("it was replaced while the report was made");
                    return -1;
                }
                open[i] = fd;
            }
            return reader_of(open[i])(into, size, error);
        });
    failed = replay_trials(results, readers, each);
    for (int fd : open)
        if (fd >= 0) dos::close_file(fd);
    return failed;
}

// The output must not be one of the files read, under any name or through any link.
bool output_is_an_input(const report_options &options) {
    for (const std::string &name : options.files) {
        std::error_code unknown;
        if (!options.output.empty() && options.output != "-" &&
            std::filesystem::equivalent(name, options.output, unknown)) {
            say(message(
                dos::translated("--output %s is the history file %s; the report never replaces one"),
                escaped_utf8(options.output).c_str(), escaped_utf8(name).c_str()));
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char **argv) {
    report_options options;
    const std::string bad = parse_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!bad.empty()) {
        say(bad);
        std::fprintf(stderr, dos::translated("Try '%s --help'.\n"), program);
        return status_bad_options;
    }
    if (options.help) {
        std::fputs(usage_text(), stdout);
        return 0;
    }
    add_folder_histories(options);
    if (output_is_an_input(options)) return status_bad_options;

    class_results results;
    std::vector<input> inputs;
    if (!read_class(options, results, inputs)) return status_file_fault;
    for (const class_file &f : results.files)
        if (f.torn_tail > 0)
            say(message(dos::translated("%s: an incomplete last record (%llu bytes) was left out"),
                        f.shown_name.c_str(), static_cast<unsigned long long>(f.torn_tail)));

    const std::string shown_output =
        options.output.empty() || options.output == "-"
            ? std::string(dos::translated("the standard output"))
            : escaped_utf8(options.output);
    dos::output_target out;
    const dos::output_open opened =
        dos::open_output(options.output.empty() ? "-" : options.output.c_str(), out);
    if (!opened.opened) {
        say(opened.refused
                ? message(dos::translated("cannot write %s: it is %s"), shown_output.c_str(),
                          opened.refused)
                : message(dos::translated("cannot write %s: %s"), shown_output.c_str(),
                          dos::error_text(errno)));
        return status_file_fault;
    }
    if (edition_from_name(out.destination)) {
        dos::abandon_output(out);
        say(message(dos::translated("--output %s leads to %s, a history file's name; the report "
                                    "never replaces one"),
                    shown_output.c_str(), escaped_utf8(out.destination).c_str()));
        return status_bad_options;
    }
    int write_error = 0;
    const text_sink sink = [&](std::string_view piece) {
        if (write_error == 0 && !dos::write_output(out, piece.data(), piece.size()))
            write_error = errno;
    };
    const trial_walk walk = [&](const std::function<void(const class_trial &)> &each) {
        return walk_again(results, inputs, each);
    };
    std::string failed;
    if (options.kind == output_kind::html)
        write_html_report(results, sink);
    else if (options.kind == output_kind::xlsx)
        failed = write_workbook(results, walk, sink);
    else
        failed = write_csv(results, walk, options.semicolons ? csv_semicolon : csv_comma, sink);
    if (!failed.empty() || write_error != 0) {
        dos::abandon_output(out);
        say(failed.empty() ? message(dos::translated("cannot write %s: %s"), shown_output.c_str(),
                                     dos::error_text(write_error))
                           : failed);
        return status_file_fault;
    }
    if (!dos::finish_output(out)) {
        say(message(dos::translated("cannot write %s: %s"), shown_output.c_str(),
                    dos::error_text(errno)));
        return status_file_fault;
    }
    return 0;
}
