// The history file: opened at start without truncation (created when absent), one trial
// record appended per trial, closed at the end.
#pragma once

#include "sim/trial_record.h"

extern dados_aluno aluno;  // the current trial record, all zero at start

// Opens the edition's history file in the current directory; creates it when it does not
// exist. On any other failure prints a message naming the file and the reason and ends the
// program with status 1.
void open_history_file();
void append_trial();  // appends aluno; flushed and synced; a failed write is cut back
void close_history_file();

// Copies text into a fixed-width field, cut to width - 1 characters, zeroing the rest.
void set_field(char *field, std::size_t width, const char *text);
