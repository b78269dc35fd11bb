// The history file: opened at start without truncation (created when absent), one trial
// record appended per trial, closed at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/dos/dos.h"
#include "sim/class_files.h"
#include "sim/trial_record.h"

extern dados_aluno aluno;  // the current trial record, all zero at start

// Opens the edition's history file in the current folder, creating it empty when nothing is
// at its name: the one way the simulation and the lister open it. Only a regular file opens,
// never through a link, never waiting on a FIFO. Anything else, or any other failure, prints
// a message naming the file and the reason and ends the program with status 1.
std::FILE *open_edition_history(dos::shared_access access);

// The simulation's history. Opening it also gives the trials that wait from earlier sessions
// (see sim/waiting_trials.h) their next chance, as closing it does.
void open_history_file();
// Appends aluno, flushed and synced, behind any trials that wait; a failed write is cut
// back. A trial that cannot go in now (the files locked elsewhere, a full disk) waits in the
// pupil's own folder, and standard error says so; the pupil who started the program from the
// menu is told once, in a dialog box.
void append_trial();
void close_history_file();

// Sessions that share a folder take turns at its files: a turn is a lock on the history file,
// held while one trial is appended, and while the score table is read again, merged and saved.
enum class shared_turn {
    locked,    // this session alone writes until end_shared_turn
    unlocked,  // the folder does not lock files: this session writes as if it were alone
    refused,   // another session kept the lock past the wait, or locking failed: write nothing
};
// A turn is had at the file at the history's name: when another file is there (the teacher set
// the class's files aside and started new ones) the session opens it in place of its own.
// Waits at most shared_files_wait_ms; after a refused turn, until a turn is had again, it only
// tries, since whoever kept the lock that long is likely to keep it. The first time a folder
// turns out not to lock files, standard error says so, once for the session.
shared_turn begin_shared_turn();
void end_shared_turn();
// Why the last begin_shared_turn was refused, in words for a message.
const char *shared_turn_refusal();
