// Block reads and file facts over the C library's calls (see file_io.h).
#include "platform/dos/file_io.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace dos {
namespace {

// The time is kept in whole seconds, so two changes within the same second give the same
// modified_seconds.
void take_facts(const struct stat &s, file_facts &out) {
    out.device = static_cast<uint64_t>(s.st_dev);
    out.inode = static_cast<uint64_t>(s.st_ino);
    out.size = static_cast<uint64_t>(s.st_size);
    out.modified_seconds = static_cast<int64_t>(s.st_mtime);
}

}  // namespace

// On failure out keeps what it held before.
bool facts_of_open_file(int fd, file_facts &out) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return false;
    take_facts(s, out);
    return true;
}

bool facts_of_path(const char *path, file_facts &out) {
    struct stat s {};
    if (::stat(path, &s) != 0) return false;
    take_facts(s, out);
    return true;
}

long long read_block(int fd, char *into, std::size_t size) {
    std::size_t got = 0;
    // One read may give less than asked, as a pipe does, so only a count of 0 ends the loop early.
    while (got < size) {
        const ssize_t n = ::read(fd, into + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // Bytes already read are not reported: if 4096 of 8192 arrived before the error, the
        // result is still -1.
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

void close_file(int fd) { ::close(fd); }

std::string resolved_path(const char *path) {
    // Given a null buffer, realpath allocates the result, hence the free after the copy.
    char *resolved = ::realpath(path, nullptr);
    if (!resolved) return "";
    std::string out = resolved;
    std::free(resolved);
    return out;
}

bool is_symbolic_link(const char *path) {
    struct stat s {};
    // lstat looks at the link itself, where stat would follow it; a failed call also gives false.
    return ::lstat(path, &s) == 0 && S_ISLNK(s.st_mode);
}

}  // namespace dos
