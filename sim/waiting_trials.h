// Trials that could not go into the class history when they were finished (another session
// kept the files locked, the disk was full) wait in the pupil's own state folder, in a file
// of their own for each class history, and go into that history at the next chance: in the
// order they were finished and once each, however a session ends.
#pragma once

#include <cstdio>

#include "sim/trial_record.h"

// Appends a record behind the last whole record of the history, in the caller's turn at it:
// the offset it went to, or -1 with *reason when it is not in the file.
using history_append = long (*)(const dados_aluno &record, const char **reason);

// Keeps the record waiting for the history at history_path (a full path), behind the records
// already waiting for it. The folder it waits in, or null with *reason when it cannot wait.
const char *keep_waiting(const char *history_path, const dados_aluno &record, const char **reason);

// Whether records wait for that history; a quick look, without taking any turn.
bool trials_wait_for(const char *history_path);

struct waiting_outcome {
    unsigned long saved = 0;       // records that went into the history now
    unsigned long left = 0;        // records that still wait
    const char *reason = nullptr;  // why some still wait
    const char *folder = nullptr;  // where they wait
};

// In the caller's turn at the history (no other session appends meanwhile): the records that
// wait for it go in through append, in order, until one fails. Nothing when none wait.
waiting_outcome save_waiting(std::FILE *history, const char *history_path, history_append append);
