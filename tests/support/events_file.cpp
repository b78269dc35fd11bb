/*
 * Parses the events file line by line into records, which the other functions then count or narrow
 * down to key reads.
 */
#include "tests/support/events_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace test_support {

std::vector<event> read_events(const std::filesystem::path &file) {
    std::vector<event> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        event e;
        // Skips a line that does not start with a number and a name, a blank one included.
        if (!(fields >> e.tick >> e.name)) continue;
        // For "18 key 13 28" this leaves "13 28"; for "20 bell" it stays empty.
        std::getline(fields >> std::ws, e.fields);
        e.line = line;
        events.push_back(e);
    }
    return events;
}

int count_events(const std::vector<event> &events, const std::string &name) {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const event &e) { return e.name == name; }));
}

std::vector<key_read> keys_read(const std::vector<event> &events) {
    std::vector<key_read> keys;
    for (const event &e : events) {
        key_read k{e.tick, 0, 0};
        // A key event without two leading numbers is left out.
        if (e.name == "key" && std::istringstream(e.fields) >> k.character >> k.scan)
            keys.push_back(k);
    }
    return keys;
}

}  // namespace test_support
