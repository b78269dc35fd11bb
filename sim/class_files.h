// The class's files as every program that writes them shares them: a trial record appended
// behind the last whole record of a history, in the writer's turn at it; the fixed-width text
// fields of the records. No edition is built in: a
// simulation passes its own edition's record, the class server either edition's, so that both
// write the history through this one piece of code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// How long a writer waits for another in the same folder to finish with the files.
inline constexpr unsigned shared_files_wait_ms = 3000;

// The end of the last whole record of a file of records of record_size bytes: a torn tail
// left by a writer that stopped while it wrote lies behind it. -1 with errno when the file
// cannot be measured.
long records_end(std::FILE *file, std::size_t record_size);

// In the writer's turn at the history (its lock held, or a folder that locks nothing): the
// record of size bytes goes behind the last whole record, flushed and synced. Nobody else
// writes meanwhile, so a piece behind the last whole record is what a writer that died left,
// and cutting back touches only this writer's own bytes. The offset the record went to, or -1
// with *reason when it is not in the file (a failed write is cut back). A record written but
// not known to be on the disk stays, and standard error says so under history_name: writing it
// again later would make it twice. The stream must be unbuffered.
long append_record(std::FILE *history, const void *record, std::size_t size,
                   const char *history_name, const char **reason);

// Whether the file at name is still the file open: the teacher (or the class server's "Nova
// turma") may have set the class's files aside and started new ones. True when the open file
// cannot be told, false when nothing is at the name.
bool still_at_its_name(std::FILE *open, const char *name);

// Copies text into a fixed-width field, cut to width - 1 characters, zeroing the rest. The
// text ends at its NUL or after text_width characters, whichever comes first, so that a
// field of a file, which may have no NUL, can be the text.
void set_field(char *field, std::size_t width, const char *text, std::size_t text_width = SIZE_MAX);

