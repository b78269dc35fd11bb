// The history file. It is the only lasting account of the pupils' work, so it is never
// truncated, every trial reaches the disk as soon as it is appended, and the file always stays
// a sequence of whole records, even after a crash or a full disk, and with several sessions
// appending to it from one shared folder.
#include "sim/history_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos.h"

dados_aluno aluno{};

namespace {

std::FILE *history = nullptr;
int refusal_errno = 0;       // why the last turn at the shared files was refused
bool told_unlocked = false;  // standard error has said that the folder does not lock files

const char *history_name() { return edition().history_file; }

// The end of the last whole record: a torn tail left by an earlier crash lies behind it.
long whole_records_end(std::FILE *file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (length < 0) return -1;
    return length - length % static_cast<long>(sizeof(dados_aluno));
}

void report_failed_append(const char *reason) {
    dos::warn("%s: the trial could not be saved: %s\n", history_name(), reason);
}

// In its turn: nobody else writes, so a piece behind the last whole record is what a session
// that died while writing left, and cutting back touches only this session's own bytes.
void append_whole_record() {
    const long end = whole_records_end(history);
    if (end < 0 || std::fseek(history, end, SEEK_SET) != 0) {
        report_failed_append(std::strerror(errno));
        return;
    }
    errno = 0;
    const std::size_t written = std::fwrite(&aluno, sizeof aluno, 1, history);
    const int fd = dos::fileno(history);
    if (written != 1 || std::fflush(history) != 0) {
        const char *reason = errno ? std::strerror(errno) : "short write";
        std::clearerr(history);
        dos::chsize(fd, end);
        report_failed_append(reason);
        return;
    }
    if (dos::commit(fd) != 0 && errno != EINVAL) {
        // The record is written but may not be on the disk; cutting it would not make it safer.
        report_failed_append(std::strerror(errno));
    }
}

}  // namespace

void open_history_file() {
    const char *name = history_name();
    history = std::fopen(name, "rb+");
    if (!history && errno == ENOENT) {
        // Created only when it does not exist: "x" never truncates a file that appeared meanwhile.
        history = std::fopen(name, "wb+x");
        if (history)
            dos::commit_directory_of(name);  // the new file's entry reaches the disk too
        else if (errno == EEXIST)
            history = std::fopen(name, "rb+");  // a session beside this one has just made it
    }
    if (!history)
        dos::fatal(1, "Cannot open the history file %s: %s\n", name, std::strerror(errno));
    // Unbuffered: each record goes to the file in one write, and nothing of a failed write is
    // left in a buffer to reach the file later, behind the cut.
    std::setvbuf(history, nullptr, _IONBF, 0);
}

shared_turn begin_shared_turn() {
    if (!history) {
        refusal_errno = EBADF;
        return shared_turn::refused;
    }
    // The whole file and beyond: the end, where the next record goes, is part of it.
    if (dos::lock_waiting(dos::fileno(history), 0, 0, shared_files_wait_ms) == 0)
        return shared_turn::locked;
    if (errno == EINVAL) {
        // Refusing to write would lose every trial of a pupil who works alone on such a share.
        if (!told_unlocked)
            dos::warn("%s: this folder does not lock files; sessions side by side in it may "
                      "overwrite each other's trials\n",
                      history_name());
        told_unlocked = true;
        return shared_turn::unlocked;
    }
    refusal_errno = errno;
    return shared_turn::refused;
}

void end_shared_turn() {
    if (history) dos::unlock(dos::fileno(history), 0, 0);
}

const char *shared_turn_refusal() {
    if (refusal_errno != EACCES) return std::strerror(refusal_errno);
    static char held[100];
    std::snprintf(held, sizeof held,
                  "another session in this folder kept the files locked for %u seconds",
                  shared_files_wait_ms / 1000);
    return held;
}

void append_trial() {
    if (!history) return;
    const shared_turn turn = begin_shared_turn();
    if (turn == shared_turn::refused) {
        report_failed_append(shared_turn_refusal());
        return;
    }
    append_whole_record();
    if (turn == shared_turn::locked) end_shared_turn();
}

void close_history_file() {
    if (!history) return;
    std::fclose(history);
    history = nullptr;
}

void set_field(char *field, std::size_t width, const char *text, std::size_t text_width) {
    if (width == 0) return;
    std::size_t length = 0;
    while (length + 1 < width && length < text_width && text[length] != '\0') ++length;
    std::memcpy(field, text, length);
    std::memset(field + length, 0, width - length);
}
