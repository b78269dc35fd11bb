// Files of trial records: where the last whole record ends.
#include "sim/trial_record.h"

#include <cstdio>

#include "sim/class_files.h"

long whole_records_end(std::FILE *file) { return records_end(file, sizeof(dados_aluno)); }
