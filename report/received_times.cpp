// The class server's journal of received trials (see received_times.h).
#include "report/received_times.h"

#include <cinttypes>
#include <cstdio>

namespace {

// Ties each received trial to its record by offset and by hash. journal_line prints an entry and
// parse_journal_line takes one apart again, checking its name, edition and offset. received_time
// looks an entry up by offset and gives its time only when the hash of the record's bytes agrees.
// The functions keep no state between calls; the caller holds the map of entries.
constexpr std::size_t longest_name = 80;
constexpr std::size_t longest_line = longest_name + 80;

}  // namespace

std::string journal_name(std::string_view history_file) {
    std::string name(history_file);
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.rfind('/');
    // A dot before the last slash belongs to a folder: "pc.1/histori1" gives
    // "pc.1/histori1.received", not "pc.received".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".received";
}

bool valid_trial_name(std::string_view name) {
    if (name.empty() || name.size() > longest_name) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

uint64_t record_hash(std::string_view record) {
    // 64-bit FNV-1a.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : record) hash = (hash ^ b) * 1099511628211ull;
    return hash;
}

bool parse_journal_line(std::string_view line, std::string &name, int &edition, received_trial &e) {
    if (line.size() > longest_line) return false;
    char name_text[longest_name + 1];
    char tail = 0;
    const std::string text(line);
    // The last %c matches whatever follows the hash, even a carriage return, and makes the count
    // 6; exactly 5 means that the line ended there. The 80 in %80s must stay equal to
    // longest_name, which sizes name_text.
    if (std::sscanf(text.c_str(), "%80s %d %" SCNd64 " %" SCNd64 " %" SCNx64 "%c", name_text,
                    &edition, &e.offset, &e.received, &e.hash, &tail) != 5)
        return false;
    name = name_text;
    return valid_trial_name(name) && (edition == 1 || edition == 2) && e.offset >= 0;
}

std::string journal_line(const std::string &name, int edition, const received_trial &e) {
    char line[longest_line + 2];
    const int length = std::snprintf(line, sizeof line, "%s %d %" PRId64 " %" PRId64 " %016" PRIx64 "\n",
                                     name.c_str(), edition, e.offset, e.received, e.hash);
    // snprintf gives the length the whole text needs, so a length of sizeof line or more means
    // that it was cut.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof line) return "";
    return std::string(line, static_cast<std::size_t>(length));
}

int64_t received_time(const received_by_offset &journal, int64_t offset, std::string_view record) {
    const auto found = journal.find(offset);
    if (found == journal.end() || found->second.hash != record_hash(record)) return -1;
    return found->second.received;
}
