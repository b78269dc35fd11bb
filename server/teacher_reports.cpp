// The teacher's downloads (see teacher_reports.h): the class folder's histories read as the
// report program reads them, each with its journal, into the report's own writers.
#include "server/teacher_reports.h"

#include <cstring>
#include <memory>
#include <vector>

#include "report/class_results.h"
#include "report/csv.h"
#include "report/dates.h"
#include "report/html_report.h"
#include "report/workbook.h"
#include "server/class_store.h"

namespace {

// Builds one download in memory from a snapshot of each edition's history. The snapshots are taken
// first, added to class_results one by one, and the results finished before a writer is chosen;
// the writer's pieces are gathered into one string. reader_of hands out a history in blocks and
// returns 0 at its end. It refers to the bytes without copying them, so the snapshots must outlive
// the readers, and copies of a reader share one position.
block_reader reader_of(const std::string &bytes) {
    auto at = std::make_shared<std::size_t>(0);
    return [&bytes, at](char *into, std::size_t size, std::string &) -> long long {
        const std::size_t n = std::min(size, bytes.size() - *at);
        std::memcpy(into, bytes.data() + *at, n);
        *at += n;
        return static_cast<long long>(n);
    };
}

}  // namespace

std::string make_teacher_report(teacher_report kind, std::string &error) {
    // Each history as it is now, whole records only, with its journal's times.
    std::vector<class_snapshot> snapshots;
    for (const edition_settings &e : edition_table) snapshots.push_back(snapshot_of(e));
    class_results results;
    start_class(results, "", report_date());
    for (class_snapshot &s : snapshots) {
        class_file file;
        file.name = file.shown_name = s.settings->history_file;
        file.settings = s.settings;
        file.modified_known = true;
        file.modified = s.modified;
        file.received = s.received;
        error = add_history(results, std::move(file), reader_of(s.history));
        if (!error.empty()) return "";
    }
    finish_class(results);
    // The readers given to add_history have their own positions, so each walk makes new ones that
    // start at byte 0, in the order in which the histories were added.
    const trial_walk walk = [&](const std::function<void(const class_trial &)> &each) {
        std::vector<block_reader> readers;
        for (const class_snapshot &s : snapshots) readers.push_back(reader_of(s.history));
        return replay_trials(results, readers, each);
    };
    std::string out;
    const text_sink sink = [&](std::string_view piece) { out += piece; };
    if (kind == teacher_report::page)
        write_html_report(results, sink);
    else if (kind == teacher_report::workbook)
        error = write_workbook(results, walk, sink);
    else
        error = write_csv(results, walk,
                          kind == teacher_report::csv_semicolon ? csv_semicolon : csv_comma, sink);
    // A writer may fail after some pieces have arrived; those are dropped, so an error never comes
    // with half a file.
    return error.empty() ? out : "";
}
