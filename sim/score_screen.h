// What the first edition shows of its score table: the "Tabela de Scores" screen, and the
// announcement of a result that entered the table.
#pragma once

// The "Tabela de Scores" screen; waits for one key.
void show_score_table();

// "O Resultado Entrou Para A Tabela de Scores" below the trial screen; waits for one key, then
// wipes it.
void announce_new_score();
