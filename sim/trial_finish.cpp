// Finishing trials, on the normal road and at shutdown.
#include "sim/trial_finish.h"

#include "platform/dos/dos.h"
#include "sim/edition.h"
#include "sim/growth_model.h"
#include "sim/history_file.h"
#include "sim/score_table.h"

namespace {

// A shown verdict leaves its trial pending here until finish_trial, called after the retry answer
// or by the shutdown hook, writes it; whichever comes first clears the flag.
bool trial_pending = false;
int16_t pending_problem = 0;
bool pending_random = false;

}  // namespace

void trial_verdict_shown(int16_t problem, bool drawn_at_random) {
    trial_pending = true;
    pending_problem = problem;
    pending_random = drawn_at_random;
}

void finish_trial() {
    if (!trial_pending) return;
    // Cleared before the append, so a shutdown during it cannot append the record again.
    trial_pending = false;
    problem_text(pending_problem, pending_random, aluno.prob, sizeof aluno.prob);
    append_trial();
}

void close_files() {
    close_history_file();
    if (edition().has_score_table) close_score_file();
}

namespace {

void on_shutdown() {
    // Must precede close_files, which closes the history the record goes to.
    finish_trial();
    close_files();
}

}  // namespace

void install_shutdown_hook() { dos::set_shutdown_hook(on_shutdown); }
