// The server's journal of received trials (see journal.h).
#include "server/journal.h"

#include <cerrno>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/file_io.h"
#include "platform/dos/regular_file.h"

// Keeps a file of trial lines and two in-memory maps in step, with j.end marking where the last
// whole line stops. Opening reads the whole file and replays its lines into the maps, later lines
// replacing earlier ones. Adding writes at j.end, syncs, and only then moves j.end and the maps,
// so a failed add leaves the memory as it was.
bool open_journal(journal &j, const char *path) {
    const dos::regular_file_open opened =
        dos::open_regular_file(path, dos::regular_file_access::read_write, true, 0666);
    if (opened.fd < 0) {
        if (opened.not_regular) errno = EEXIST;
        return false;
    }
    if (opened.created) dos::commit_directory_of(path);
    j = journal{};
    j.fd = opened.fd;
    std::string text;
    char block[1 << 16];
    for (long long got; (got = dos::read_block(j.fd, block, sizeof block)) != 0;) {
        if (got < 0) {
            const int why = errno;
            // Closing may change errno, so the read's reason is kept across it; the caller gets
            // back a journal with fd -1.
            close_journal(j);
            errno = why;
            return false;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    j.end = static_cast<int64_t>(
        each_journal_line(text, [&](const std::string &name, int, const received_trial &e) {
            j.by_name[name] = e;
            j.by_offset[e.offset] = e;
        }));
    return true;
}

void close_journal(journal &j) {
    if (j.fd >= 0) ::close(j.fd);
    j = journal{};
}

bool add_to_journal(journal &j, const std::string &name, int edition, const received_trial &e) {
    const std::string line = journal_line(name, edition, e);
    if (line.empty()) {
        errno = EINVAL;
        return false;
    }
    const auto length = static_cast<ssize_t>(line.size());
    // A torn line of a server that stopped is cut off first.
    bool ok = ::ftruncate(j.fd, j.end) == 0;
    const ssize_t written = ok ? ::pwrite(j.fd, line.data(), line.size(), j.end) : -1;
    ok = ok && written == length && ::fsync(j.fd) == 0;
    if (!ok) {
        // A short write sets no errno: 40 bytes written of a 60-byte line are reported as ENOSPC,
        // while other failures keep their own errno.
        const int why = written >= 0 && written < length ? ENOSPC : errno;
        (void)::ftruncate(j.fd, j.end);
        errno = why;
        return false;
    }
    j.end += length;
    j.by_name[name] = e;
    j.by_offset[e.offset] = e;
    return true;
}
