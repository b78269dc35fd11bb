// The trial record: one fixed-layout record per trial, appended to the history file and read
// back by the lister. Seven NUL-terminated texts of fixed width; the two editions differ only
// in the width of prob.
#pragma once

#include <cstddef>
#include <cstdio>

#include "sim/decimal_text.h"
#include "sim/edition.h"

template <std::size_t ProbWidth>
struct dados_aluno_layout {
    char nro[4];     // the pupil's number: three characters, digits then blanks, NUL
    char nome[36];   // the pupil's name, at most 35 characters
    char ingr_A[8];  // quantity texts of the rows A, B, C as typed
    char ingr_B[8];
    char ingr_C[8];
    char prob[ProbWidth];  // the problem: "3", or "3A" when drawn at random (edition 1)
    char pontuacao[10];    // the height text ("7.312m"), or "0" for a plant that died
};

using dados_aluno_e1 = dados_aluno_layout<edition_table[0].prob_width>;
using dados_aluno_e2 = dados_aluno_layout<edition_table[1].prob_width>;
#if defined(VERDANTO_EDITION)
using dados_aluno = dados_aluno_layout<edition().prob_width>;
#endif

// The history files are read by another program and kept across runs: the layout is fixed.
#define VERDANTO_FIELD_AT(type, field, offset) static_assert(offsetof(type, field) == (offset))
VERDANTO_FIELD_AT(dados_aluno_e1, nro, 0);
VERDANTO_FIELD_AT(dados_aluno_e1, nome, 4);
VERDANTO_FIELD_AT(dados_aluno_e1, ingr_A, 40);
VERDANTO_FIELD_AT(dados_aluno_e1, ingr_B, 48);
VERDANTO_FIELD_AT(dados_aluno_e1, ingr_C, 56);
VERDANTO_FIELD_AT(dados_aluno_e1, prob, 64);
VERDANTO_FIELD_AT(dados_aluno_e1, pontuacao, 67);
VERDANTO_FIELD_AT(dados_aluno_e2, prob, 64);
VERDANTO_FIELD_AT(dados_aluno_e2, pontuacao, 66);
#undef VERDANTO_FIELD_AT
static_assert(sizeof(dados_aluno_e1) == 77 && sizeof(dados_aluno_e2) == 76);
static_assert(sizeof(dados_aluno_e1) == edition_table[0].record_size);
static_assert(sizeof(dados_aluno_e2) == edition_table[1].record_size);

#if defined(VERDANTO_EDITION)
// The end of the last whole record of a file of trial records, such as the history: a torn
// tail left by a session that stopped while it wrote lies behind it. -1 with errno when the
// file cannot be measured.
long whole_records_end(std::FILE *file);
#endif
