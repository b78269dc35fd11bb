// The times the class server received trials, from the journal it keeps beside each history
// (histori1.received beside histori1.dat): one line per trial it stored, with the name the
// page gave it, its edition, the offset its record went to, the time it was received (seconds
// since 1970 UTC) and a hash of the record's bytes. A line whose offset holds another record
// (one the server never finished storing) gives no time to that record. Plain C++, shared by
// the server, which writes the journal, and the report, which shows the times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

struct received_trial {
    int64_t offset = -1;
    int64_t received = 0;  // seconds since 1970 UTC
    uint64_t hash = 0;     // of the record's bytes
};

using received_by_offset = std::unordered_map<int64_t, received_trial>;

// The journal's name beside a history: "histori1.dat" gives "histori1.received",
// "pc1/histori1-20261226-093000.dat" "pc1/histori1-20261226-093000.received".
std::string journal_name(std::string_view history_file);

// A name the page may give a trial: 1 to 80 characters of a-z, 0-9 and "-".
bool valid_trial_name(std::string_view name);

uint64_t record_hash(std::string_view record);

// One journal line, without its line end; false for a line that is not one (forged, torn).
bool parse_journal_line(std::string_view line, std::string &name, int &edition, received_trial &e);
// The line for a trial, with its line end.
std::string journal_line(const std::string &name, int edition, const received_trial &e);

// Calls each(name, edition, entry) for every whole, well-formed line of the text; gives the
// end of the last whole line.
template <class Each>
std::size_t each_journal_line(std::string_view text, const Each &each) {
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string_view::npos; start = nl + 1) {
        std::string name;
        int edition = 0;
        received_trial e;
        if (parse_journal_line(text.substr(start, nl - start), name, edition, e))
            each(name, edition, e);
    }
    return start;
}

// The time a record at offset was received, or -1 when the journal has none for these bytes.
int64_t received_time(const received_by_offset &journal, int64_t offset, std::string_view record);
