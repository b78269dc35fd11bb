// Files of trial records: where the last whole record ends.
#include "sim/trial_record.h"

#include <cstdio>

long whole_records_end(std::FILE *file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (length < 0) return -1;
    return length - length % static_cast<long>(sizeof(dados_aluno));
}
