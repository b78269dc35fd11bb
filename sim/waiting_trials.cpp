// The files of the trials that wait for a class history (see waiting_trials.h).
//
// One file for each class history, named after the history's file name and a hash of its full
// path, so that two class folders never share one. It holds a note of fixed width, the full
// path of the history and a line end (the head), then the waiting records, whole, in the order
// they were finished. The note counts the records at the front that are in the history
// already, and says where the next one is going: the history's device and inode, and the
// offset of the end of its last whole record at that moment. Sessions of the same pupil (two
// machines sharing his home) take turns at the file by its lock.
//
// Why each waiting record goes into the history exactly once, wherever a session stops:
// - A record is added behind the others and synced before it counts as kept; a torn addition
//   is cut off before the next one, and never read as a record.
// - It goes into the history only in a turn at the history, when nobody else appends, and
//   only once the note naming it, the history and the offset it goes to is on the disk.
//   Appends only ever add behind the last whole record, so a record that went in at an offset
//   stays there.
// - When its append fails, the record is cut back and the note says that nothing is going;
//   the next attempt writes it again.
// - When a session stops between the note and the append's end, the next attempt reads the
//   noted history at the noted offset: a whole record there equal to the waiting one is the
//   one that went in, and is counted (another session's record is equal only if it is the
//   same pupil's same trial, byte for byte); anything else (a torn record cut since, another
//   session's, a history replaced meanwhile) means that it did not, and it is written again.
// - The count only grows, by one for each record that went in. Once all went in the records
//   are cut off first and the note cleared after: a store with no record behind its head is
//   made anew at the next addition, whatever its note says.
#include "sim/waiting_trials.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/translation.h"

namespace {

constexpr std::size_t record_size = sizeof(dados_aluno);
constexpr long long nowhere = -1;
// Another session of the same pupil holds his store only while it adds a trial or writes the
// waiting ones: as long a wait as for the class's files.
constexpr unsigned own_files_wait_ms = 3000;
constexpr char note_format[] =
    "VERDANTO waiting trials: %010lu in the history, the next going to %020llu %020llu "
    "at %020lld\n";

struct note {
    unsigned long in_history = 0;
    dos::file_identity history{};
    long long offset = nowhere;
};

std::size_t note_length() {
    static const int length =
        std::snprintf(nullptr, 0, note_format, 0ul, 0ull, 0ull, static_cast<long long>(0));
    return static_cast<std::size_t>(length);
}

// 64-bit FNV-1a: a different name for each class history's full path.
std::uint64_t path_hash(const char *path) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(path); *c; ++c)
        hash = (hash ^ *c) * 1099511628211ull;
    return hash;
}

std::string folder_kept_in;  // where the last store opened lies

struct store {
    std::FILE *file = nullptr;
    std::string head;  // the history's full path and a line end, behind the note
    std::size_t head_end() const { return note_length() + head.size(); }
};

const char *failure() { return dos::error_text(errno ? errno : EIO); }

// Opens the store of a history (made when missing with create); false with *reason null when
// none exists and create is not asked, else with *reason.
bool open_store(store &s, const char *history_path, bool create, const char **reason) {
    *reason = nullptr;
    const char *folder = dos::state_folder(create);
    if (!folder) {
        *reason = failure();
        return false;
    }
    folder_kept_in = folder;
    const char *name = std::strrchr(history_path, '/');
    name = name ? name + 1 : history_path;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(path_hash(history_path)));
    const std::string path = folder_kept_in + "/" + name + "-" + hash + ".waiting";
    const char *not_regular = nullptr;
    s.file =
        dos::open_shared_file(path.c_str(), dos::shared_access::read_write, create, &not_regular);
    if (!s.file) {
        if (not_regular)
            *reason = not_regular;
        else if (create || errno != ENOENT)
            *reason = failure();
        return false;
    }
    std::setvbuf(s.file, nullptr, _IONBF, 0);
    s.head = std::string(history_path) + "\n";
    return true;
}

bool lock_store(store &s, const char **reason) {
    if (dos::lock_waiting(dos::fileno(s.file), 0, 0, own_files_wait_ms) == 0) return true;
    if (errno == EINVAL) return true;  // a home folder that does not lock files: as alone
    *reason = failure();
    return false;
}

void close_store(store &s) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

bool read_at(std::FILE *file, long offset, void *bytes, std::size_t length) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(bytes, 1, length, file) == length;
}

bool write_at(std::FILE *file, long offset, const void *bytes, std::size_t length) {
    errno = 0;
    return std::fseek(file, offset, SEEK_SET) == 0 &&
           std::fwrite(bytes, 1, length, file) == length && std::fflush(file) == 0;
}

enum class head_state { fresh, ours, foreign };

// A store with no record behind its head may be made again: records are added only behind a
// whole head that is on the disk, so a head torn when the store was made has none. One whose
// path is another history's is never touched.
head_state read_head(store &s, note &n) {
    const long size = dos::filelength(dos::fileno(s.file));
    if (size < 0) return head_state::foreign;
    const std::size_t have = std::min(static_cast<std::size_t>(size), s.head_end());
    std::string bytes(have, '\0');
    if (!read_at(s.file, 0, bytes.data(), have)) return head_state::foreign;
    if (have > note_length() &&
        bytes.compare(note_length(), std::string::npos, s.head, 0, have - note_length()) != 0)
        return head_state::foreign;
    if (static_cast<std::size_t>(size) <= s.head_end()) return head_state::fresh;
    unsigned long long device = 0, inode = 0;
    if (std::sscanf(bytes.c_str(), note_format, &n.in_history, &device, &inode, &n.offset) != 4)
        return head_state::foreign;
    n.history = {device, inode};
    return head_state::ours;
}

void format_note(const note &n, char *text, std::size_t size) {
    std::snprintf(text, size, note_format, n.in_history,
                  static_cast<unsigned long long>(n.history.device),
                  static_cast<unsigned long long>(n.history.inode), n.offset);
}

bool write_note(store &s, const note &n) {
    char text[256];
    format_note(n, text, sizeof text);
    return write_at(s.file, 0, text, note_length()) && dos::commit(dos::fileno(s.file)) == 0;
}

unsigned long records_in(const store &s) {
    const long size = dos::filelength(dos::fileno(s.file));
    if (size < static_cast<long>(s.head_end())) return 0;
    return static_cast<unsigned long>((static_cast<std::size_t>(size) - s.head_end()) /
                                      record_size);
}

long record_offset(const store &s, unsigned long index) {
    return static_cast<long>(s.head_end() + index * record_size);
}

// The store's head in order for one more record: made when fresh, a stale count cleared.
bool ready_to_add(store &s, note &n) {
    switch (read_head(s, n)) {
    case head_state::foreign: errno = EEXIST; return false;
    case head_state::fresh: {
        n = note{};
        char text[256];
        format_note(n, text, sizeof text);
        return dos::chsize(dos::fileno(s.file), 0) == 0 &&
               write_at(s.file, 0, (text + s.head).data(), s.head_end()) &&
               dos::commit(dos::fileno(s.file)) == 0;
    }
    case head_state::ours:
        if (n.in_history <= records_in(s)) return true;
        n = note{};
        return write_note(s, n);
    }
    return false;
}

bool same_file(const dos::file_identity &a, const dos::file_identity &b) {
    return a.device == b.device && a.inode == b.inode;
}

// The noted record went in before the session stopped: the history holds it at the noted
// offset.
bool went_in_before(std::FILE *history, const note &n, const dados_aluno &record) {
    dos::file_identity now{};
    if (n.offset == nowhere || dos::identity_of(dos::fileno(history), &now) != 0 ||
        !same_file(now, n.history))
        return false;
    dados_aluno there{};
    return read_at(history, static_cast<long>(n.offset), &there, record_size) &&
           std::memcmp(&there, &record, record_size) == 0;
}

}  // namespace

const char *keep_waiting(const char *history_path, const dados_aluno &record, const char **reason) {
    store s;
    if (!open_store(s, history_path, true, reason)) return nullptr;
    note n;
    bool kept = lock_store(s, reason);
    if (kept && !ready_to_add(s, n)) {
        kept = false;
        *reason = failure();
    }
    if (kept) {
        // A torn addition of a session that stopped is cut off first.
        const long end = record_offset(s, records_in(s));
        kept = dos::chsize(dos::fileno(s.file), end) == 0 &&
               write_at(s.file, end, &record, record_size) && dos::commit(dos::fileno(s.file)) == 0;
        if (!kept) {
            *reason = failure();
            dos::chsize(dos::fileno(s.file), end);
        }
    }
    close_store(s);
    return kept ? folder_kept_in.c_str() : nullptr;
}

bool trials_wait_for(const char *history_path) {
    store s;
    const char *reason = nullptr;
    if (!open_store(s, history_path, false, &reason)) return false;
    note n;
    const bool waiting = read_head(s, n) == head_state::ours && records_in(s) > n.in_history;
    close_store(s);
    return waiting;
}

waiting_outcome save_waiting(std::FILE *history, const char *history_path, history_append append) {
    waiting_outcome out;
    store s;
    if (!open_store(s, history_path, false, &out.reason)) return out;
    out.folder = folder_kept_in.c_str();
    note n;
    const bool locked = lock_store(s, &out.reason);
    const head_state head = read_head(s, n);
    if (!locked || head != head_state::ours) {
        if (head == head_state::foreign && !out.reason) out.reason = dos::error_text(EEXIST);
        if (head == head_state::ours && records_in(s) > n.in_history)
            out.left = records_in(s) - n.in_history;
        close_store(s);
        return out;
    }
    const unsigned long count = records_in(s);
    unsigned long next = std::min(n.in_history, count);
    dados_aluno record{};
    if (next < count && read_at(s.file, record_offset(s, next), &record, record_size) &&
        went_in_before(history, n, record))
        ++next;
    dos::file_identity history_file{};
    dos::identity_of(dos::fileno(history), &history_file);
    while (next < count) {
        if (!read_at(s.file, record_offset(s, next), &record, record_size)) {
            out.reason = failure();
            break;
        }
        const long end = whole_records_end(history);
        if (end < 0 || !write_note(s, note{next, history_file, end})) {
            out.reason = failure();
            break;
        }
        if (append(record, &out.reason) < 0) {
            write_note(s, note{next, {}, nowhere});
            break;
        }
        ++next;
        ++out.saved;
    }
    if (next == count && count > 0) {
        // All in: the records go first, the count after (see above).
        if (dos::chsize(dos::fileno(s.file), static_cast<long>(s.head_end())) == 0)
            write_note(s, note{});
    }
    out.left = count - next;
    close_store(s);
    return out;
}
