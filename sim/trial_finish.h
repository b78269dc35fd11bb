// A trial whose verdict has been shown is finished, even when the program is ended from
// outside before the pupil answers the retry question: its record is then appended by the
// shutdown hook. A trial whose quantities are still being typed is never written.
#pragma once

#include <cstdint>

void trial_verdict_shown(int16_t problem, bool drawn_at_random);
void finish_trial();  // fills prob and appends the record, once per trial

// The hook that finishes a pending trial and closes the files when the program is ended
// from outside (the window closed, the key script run out).
void install_shutdown_hook();
void close_files();  // history file and, in the first edition, score file
