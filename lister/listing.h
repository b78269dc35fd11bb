// The results lister: a history file shown on the text screen, twenty trials a page.
#pragma once

#include <cstdio>

#include "sim/trial_record.h"

extern dados_aluno registo;   // the record last read
extern std::FILE *pont_fich;  // the history file, open for the whole run
extern char tecla;            // the last key read at a page break

// Shows the listing and returns once the final key has been pressed.
void listar();
