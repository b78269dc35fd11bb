// The class server's journal of received trials, as the server reads it at its start and the
// report reads it beside a history: arbitrary bytes as the journal's text. Every line taken
// must write back as itself, and a time is given only to a record whose bytes the line names.
#include <cstdint>
#include <string>
#include <string_view>

#include "report/received_times.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    received_by_offset journal;
    const std::size_t end = each_journal_line(text, [&](const std::string &name, int edition,
                                                        const received_trial &e) {
        require(valid_trial_name(name) && (edition == 1 || edition == 2) && e.offset >= 0);
        std::string again_name;
        int again_edition = 0;
        received_trial again;
        const std::string line = journal_line(name, edition, e);
        require(!line.empty() && line.back() == '\n');
        require(parse_journal_line(std::string_view(line).substr(0, line.size() - 1), again_name,
                                   again_edition, again));
        require(again_name == name && again_edition == edition && again.offset == e.offset &&
                again.received == e.received && again.hash == e.hash);
        journal[e.offset] = e;
    });
    require(end <= size && (end == 0 || text[end - 1] == '\n'));
    for (const auto &[offset, e] : journal)
        require(received_time(journal, offset, "not the record") ==
                (e.hash == record_hash("not the record") ? e.received : -1));
    return 0;
}
