// The history file. It is the only lasting account of the pupils' work, so it is never
// truncated, every trial reaches the disk as soon as it is appended, the file always stays a
// sequence of whole records, even after a crash or a full disk, and with several sessions
// appending to it from one shared folder; and a trial that cannot go in at once waits for
// the next chance instead of being lost.
#include "sim/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/translation.h"
#include "sim/score_table.h"
#include "sim/waiting_trials.h"

dados_aluno aluno{};

namespace {

std::FILE *history = nullptr;
std::string history_path;         // the history's full path, which the waiting trials are kept for
int refusal_errno = 0;            // why the last turn at the shared files was refused
bool waited_for_refusal = false;  // the last refused turn waited the whole bound
bool turn_refused = false;        // since the last turn had: the next ones only try
bool told_unlocked = false;       // standard error has said that the folder does not lock files
bool told_waiting = false;        // the pupil from the menu has been told that trials wait

const char *history_name() { return edition().history_file; }

[[noreturn]] void cannot_open(const char *name, const char *not_regular) {
    if (not_regular)
        dos::fatal(1, dos::translated("The history file %s is %s, not a regular file\n"), name,
                   not_regular);
    dos::fatal(1, dos::translated("Cannot open the history file %s: %s\n"), name,
               dos::error_text(errno));
}

// In the session's turn: the offset the record went to, or -1 with the reason.
long append_whole_record(const dados_aluno &record, const char **reason) {
    return append_record(history, &record, sizeof record, history_name(), reason);
}

// A trial that waited goes in, and its result enters the score table as the trial screen
// entered it: unless the table already has it, saved in the turn the trial screen had.
long append_waiting_record(const dados_aluno &record, const char **reason) {
    const long offset = append_whole_record(record, reason);
    if (offset >= 0 && edition().has_score_table) {
        const double score = score_shown(record.prob, record.ingr_A, record.ingr_B, record.ingr_C);
        if (score > 0 && !score_entered(score, record.nro, record.nome))
            merge_score(score, record.nro, record.nome, nullptr);
    }
    return offset;
}

void tell_waiting_once(const char *folder) {
    if (told_waiting) return;
    told_waiting = true;
    dos::notify(dos::translated("The class history %s cannot take your trials just now. They "
                                "are kept in %s and go into it by themselves at the next "
                                "chance.\n"),
                history_path.c_str(), folder);
}

// The current trial could not go in: it waits, or, when even that fails, it is lost and
// standard error says why.
void keep_for_later(const char *reason) {
    const char *why_not_kept = nullptr;
    if (const char *folder = keep_waiting(history_path.c_str(), aluno, &why_not_kept)) {
        dos::warn(dos::translated("%s: the trial could not be saved now (%s); it waits in %s "
                                  "and goes into the history at the next chance\n"),
                  history_name(), reason, folder);
        tell_waiting_once(folder);
        return;
    }
    dos::warn(dos::translated("%s: the trial could not be saved: %s (nor kept to wait: %s)\n"),
              history_name(), reason, why_not_kept);
}

void report(const waiting_outcome &outcome) {
    if (outcome.saved > 0)
        dos::warn(dos::translated_plural("%s: %lu trial that waited went into the history\n",
                                         "%s: %lu trials that waited went into the history\n",
                                         outcome.saved),
                  history_name(), outcome.saved);
    if (outcome.left > 0) tell_waiting_once(outcome.folder);
}

// The trials that wait for this history, when there are any, in a turn of their own.
void give_waiting_trials_a_chance() {
    if (!trials_wait_for(history_path.c_str())) return;
    const shared_turn turn = begin_shared_turn();
    waiting_outcome outcome;
    if (turn != shared_turn::refused)
        outcome = save_waiting(history, history_path.c_str(), append_waiting_record);
    if (turn == shared_turn::locked) end_shared_turn();
    report(outcome);
    if (turn == shared_turn::refused || outcome.left > 0) {
        const char *reason = turn == shared_turn::refused ? shared_turn_refusal() : outcome.reason;
        dos::warn(dos::translated("%s: trials still wait for the history: %s\n"), history_name(),
                  reason ? reason : dos::error_text(EIO));
        const char *folder = dos::state_folder(false);
        if (turn == shared_turn::refused && folder) tell_waiting_once(folder);
    }
}

}  // namespace

std::FILE *open_edition_history(dos::shared_access access) {
    const char *name = history_name();
    const char *not_regular = nullptr;
    std::FILE *file = dos::open_shared_file(name, access, true, &not_regular);
    if (!file) cannot_open(name, not_regular);
    return file;
}

void open_history_file() {
    history = open_edition_history(dos::shared_access::read_write);
    // Unbuffered: each record goes to the file in one write, and nothing of a failed write is
    // left in a buffer to reach the file later, behind the cut.
    std::setvbuf(history, nullptr, _IONBF, 0);
    const char *full = dos::full_path_of(history_name());
    history_path = full ? full : history_name();
    give_waiting_trials_a_chance();
}

namespace {

// The lock on the open history, waited for as begin_shared_turn says.
shared_turn take_shared_turn() {
    // The whole file and beyond: the end, where the next record goes, is part of it.
    const int fd = dos::fileno(history);
    const unsigned wait_ms = turn_refused ? 0 : shared_files_wait_ms;
    if ((wait_ms > 0 ? dos::lock_waiting(fd, 0, 0, wait_ms) : dos::lock(fd, 0, 0)) == 0) {
        turn_refused = false;
        return shared_turn::locked;
    }
    if (errno == EINVAL) {
        // Refusing to write would lose every trial of a pupil who works alone on such a share.
        if (!told_unlocked)
            dos::warn(dos::translated("%s: this folder does not lock files; sessions side by "
                                      "side in it may overwrite each other's trials\n"),
                      history_name());
        told_unlocked = true;
        return shared_turn::unlocked;
    }
    refusal_errno = errno;
    waited_for_refusal = wait_ms > 0;
    turn_refused = true;
    return shared_turn::refused;
}

// The history at its name, in place of the one set aside; false with errno when it cannot be
// opened (the session keeps the old one, and its trials wait).
bool reopen_history() {
    const char *not_regular = nullptr;
    std::FILE *fresh =
        dos::open_shared_file(history_name(), dos::shared_access::read_write, true, &not_regular);
    if (!fresh) {
        if (not_regular) errno = EEXIST;
        return false;
    }
    std::setvbuf(fresh, nullptr, _IONBF, 0);
    std::fclose(history);
    history = fresh;
    return true;
}

constexpr int reopen_tries = 3;  // a history set aside again at each try is given up on

}  // namespace

shared_turn begin_shared_turn() {
    if (!history) {
        refusal_errno = EBADF;
        return shared_turn::refused;
    }
    for (int tries = 0;; ++tries) {
        const shared_turn turn = take_shared_turn();
        if (turn == shared_turn::refused || still_at_its_name(history, history_name())) return turn;
        if (turn == shared_turn::locked) end_shared_turn();
        if (tries == reopen_tries || !reopen_history()) {
            refusal_errno = errno ? errno : EIO;
            waited_for_refusal = false;
            return shared_turn::refused;
        }
    }
}

void end_shared_turn() {
    if (history) dos::unlock(dos::fileno(history), 0, 0);
}

const char *shared_turn_refusal() {
    if (refusal_errno != EACCES) return dos::error_text(refusal_errno);
    if (!waited_for_refusal)
        return dos::translated("another session in this folder still holds the files locked");
    static char held[200];
    const unsigned seconds = shared_files_wait_ms / 1000;
    std::snprintf(held, sizeof held,
                  dos::translated_plural(
                      "another session in this folder kept the files locked for %u second",
                      "another session in this folder kept the files locked for %u seconds",
                      seconds),
                  seconds);
    return held;
}

void append_trial() {
    if (!history) return;
    const shared_turn turn = begin_shared_turn();
    if (turn == shared_turn::refused) {
        keep_for_later(shared_turn_refusal());
        return;
    }
    // The trials that wait go in first, so that the history keeps the order of the trials.
    const waiting_outcome earlier =
        save_waiting(history, history_path.c_str(), append_waiting_record);
    const char *reason = earlier.reason;
    bool in = false;
    if (earlier.left == 0) in = append_whole_record(aluno, &reason) >= 0;
    if (turn == shared_turn::locked) end_shared_turn();
    report(earlier);
    if (!in) keep_for_later(reason ? reason : dos::error_text(EIO));
}

void close_history_file() {
    if (!history) return;
    give_waiting_trials_a_chance();
    std::fclose(history);
    history = nullptr;
}
