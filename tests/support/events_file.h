// The events file (VERDANTO_EVENTS) that a program writes, read back: one event a line, the
// time in ticks first, then its name and fields ("18 key 13 28", "20 bell", "20 exit 0").
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct event {
    long tick = 0;
    std::string name;    // key, wait, bell, tone, snap, shown, exit
    std::string fields;  // what follows the name, without the blank
    std::string line;    // the whole line
};

// The events of the file, in order; none when it cannot be read.
std::vector<event> read_events(const std::filesystem::path &file);

// How many events have the name.
int count_events(const std::vector<event> &events, const std::string &name);

// The keys the program read, in order: character code and scan code (an extended key has
// character 0).
struct key_read {
    long tick;
    int character, scan;
};
std::vector<key_read> keys_read(const std::vector<event> &events);

}  // namespace test_support
