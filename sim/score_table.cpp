// Entering the current trial's result into the score table, in the session's turn at the
// class's files.
#include "sim/score_table.h"

#include "sim/growth_model.h"
#include "sim/history_file.h"

// Sessions sharing a folder share the table: in a session's turn the table is read again from
// the file, the result merged and the table saved before another session may do the same, so
// two results that come together both enter. The turn is the history file's lock. The score
// file itself is replaced by rename at every save, so a session waiting on a lock on it would
// get the file that the save just put aside and read a table that is no longer the file's;
// and the save closes handles of the score file, which would drop a lock held on it. The
// history file stays put for the whole run and every session of this edition has it open.
int enter_score_table() {
    const shared_turn turn = begin_shared_turn();
    const int place =
        merge_score(rounded_score(current_height), aluno.nro, aluno.nome,
                    turn == shared_turn::refused ? shared_turn_refusal() : nullptr);
    if (turn == shared_turn::locked) end_shared_turn();
    return place;
}
