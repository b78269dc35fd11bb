// The trial record: one fixed-layout record per trial, appended to the history file and read
// back by the lister. Seven NUL-terminated texts of fixed width; the two editions differ only
// in the width of prob.
#pragma once

#include <cstddef>

#include "sim/edition.h"

template <std::size_t ProbWidth>
struct dados_aluno_layout {
    char nro[4];          // the pupil's number: three characters, digits then blanks, NUL
    char nome[36];        // the pupil's name, at most 35 characters
    char ingr_A[8];       // quantity texts of the rows A, B, C as typed
    char ingr_B[8];
    char ingr_C[8];
    char prob[ProbWidth]; // the problem: "3", or "3A" when drawn at random (edition 1)
    char pontuacao[10];   // the height text ("7.312m"), or "0" for a plant that died
};

using dados_aluno_e1 = dados_aluno_layout<3>;
using dados_aluno_e2 = dados_aluno_layout<2>;
using dados_aluno = dados_aluno_layout<edition().prob_width>;
