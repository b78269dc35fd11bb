// The journal of received trials that the server keeps beside each history (its lines: see
// report/received_times.h). It tells a trial sent again from a new one, and gives the report
// the times. A trial's line is written before its record and synced, so that whatever stops
// the server, a stored trial has its line; a line whose offset holds another record or
// nothing is one whose record never went in.
#pragma once

#include <string>
#include <unordered_map>

#include "report/received_times.h"

struct journal {
    int fd = -1;
    int64_t end = 0;  // the end of the last whole line: a torn line behind it is cut off
    std::unordered_map<std::string, received_trial> by_name;
    received_by_offset by_offset;  // the last line for each offset
};

// Opens (creating when missing) and reads the journal at path. False with errno.
bool open_journal(journal &j, const char *path);
void close_journal(journal &j);
// Adds the line for a trial about to be appended, synced. False with errno, the line cut off.
bool add_to_journal(journal &j, const std::string &name, int edition, const received_trial &e);
