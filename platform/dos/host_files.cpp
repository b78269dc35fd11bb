// The host side of the DOS file services (see host_files.h).
#include "platform/dos/host_files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos::host {

bool is_regular_file(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string real_path_of(const char *path) {
    char resolved[PATH_MAX];
    return ::realpath(path, resolved) ? std::string(resolved) : std::string();
}

std::string current_folder() {
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

int open_existing(const char *path, int access) {
    int flags = access == 1 ? O_WRONLY : access == 2 ? O_RDWR : O_RDONLY;
    return ::open(path, flags | O_CLOEXEC);
}

ssize_t read_fully(int fd, unsigned char *buffer, std::size_t length) {
    std::size_t got = 0;
    while (got < length) {
        ssize_t n = ::read(fd, buffer + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

bool step_back(int fd) { return ::lseek(fd, -1, SEEK_CUR) >= 0; }

int close(int fd) { return ::close(fd) == 0 ? 0 : -1; }

long size_of(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

int truncate_to(int fd, long size) { return ::ftruncate(fd, size) == 0 ? 0 : -1; }

int sync(int fd) { return ::fsync(fd) == 0 ? 0 : -1; }

int sync_folder(const std::string &folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int result = ::fsync(fd) == 0 ? 0 : -1;
    ::close(fd);
    return result;
}

int set_lock(int fd, long offset, long length, bool locked) {
    // POSIX record locks: honoured by every process on the machine and, through the lock
    // protocol of the share, by the other machines of a network folder; released by the system
    // when the process ends, however it ends.
    struct flock range {};
    range.l_type = locked ? F_WRLCK : F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    int result;
    do {
        result = ::fcntl(fd, F_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return 0;
    // Systems differ in their words; DOS said EACCES for a range held elsewhere and EINVAL
    // where no locking was loaded.
    if (errno == EAGAIN) errno = EACCES;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) errno = EINVAL;
    return -1;
}

}  // namespace dos::host
