// The host side of the DOS file services (see host_files.h).
#include "platform/dos/host_files.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dos::host {

bool is_regular_file(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folder_of(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

namespace {

// POSIX record locks: honoured by every process on the machine and, through the lock protocol
// of the share, by the other machines of a network folder; released by the system when the
// process ends, however it ends.
struct flock range_of(long offset, long length, bool locked) {
    struct flock range {};
    range.l_type = locked ? F_WRLCK : F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = offset;
    range.l_len = length;
    return range;
}

// Systems differ in their words; DOS said EACCES for a range held elsewhere and EINVAL where no
// locking was loaded.
int lock_failure() {
    if (errno == EAGAIN) errno = EACCES;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) errno = EINVAL;
    return -1;
}

}  // namespace

int set_lock(int fd, long offset, long length, bool locked) {
    struct flock range = range_of(offset, length, locked);
    int result;
    do {
        result = ::fcntl(fd, F_SETLK, &range);
    } while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : lock_failure();
}

namespace {

timespec monotonic_now() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

timespec after_ms(timespec from, unsigned ms) {
    constexpr long ns_per_s = 1000L * 1000 * 1000, ns_per_ms = 1000L * 1000;
    from.tv_sec += ms / 1000;
    from.tv_nsec += static_cast<long>(ms % 1000) * ns_per_ms;
    if (from.tv_nsec >= ns_per_s) {
        from.tv_sec += 1;
        from.tv_nsec -= ns_per_s;
    }
    return from;
}

#ifdef __linux__
// Only interrupts the blocked lock request; the waiting loop looks at the clock itself.
void on_lock_timer(int) {}
#endif

bool reached(timespec deadline) {
    timespec now = monotonic_now();
    return now.tv_sec > deadline.tv_sec ||
           (now.tv_sec == deadline.tv_sec && now.tv_nsec >= deadline.tv_nsec);
}

}  // namespace

int wait_for_lock(int fd, long offset, long length, unsigned wait_ms) {
    if (set_lock(fd, offset, length, true) == 0) return 0;
    if (errno != EACCES) return -1;
    const timespec give_up = after_ms(monotonic_now(), wait_ms);
#ifdef __linux__
    // A blocked request is woken the moment the holder lets go, so sessions that take turns get
    // the lock in turn; a request that only polls can lose every turn to a session that comes
    // straight back for the next. A timer aimed at this thread (not at another thread of the
    // process, such as the sound's) interrupts the request every check_ns, so that the wait
    // ends at its bound; a timer signal that comes just before the request is followed by
    // another one.
    constexpr long check_ns = 50L * 1000 * 1000;
    struct sigaction quiet {
    }, before{};
    quiet.sa_handler = on_lock_timer;
    sigemptyset(&quiet.sa_mask);
    quiet.sa_flags = 0;  // no restart: the blocked request returns EINTR
    if (::sigaction(SIGALRM, &quiet, &before) != 0) return -1;
    sigevent aim{};
    aim.sigev_notify = SIGEV_THREAD_ID;
    aim.sigev_signo = SIGALRM;
    aim._sigev_un._tid = ::gettid();  // named sigev_notify_thread_id in later C libraries
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &aim, &timer) != 0) {
        int error = errno;
        ::sigaction(SIGALRM, &before, nullptr);
        errno = error;
        return -1;
    }
    const itimerspec every{{0, check_ns}, {0, check_ns}};
    ::timer_settime(timer, 0, &every, nullptr);
    struct flock range = range_of(offset, length, true);
    int result = -1, error = 0;
    for (;;) {
        result = ::fcntl(fd, F_SETLKW, &range);
        error = errno;
        if (result == 0 || error != EINTR) break;
        if (reached(give_up)) {
            error = EACCES;
            break;
        }
    }
    ::timer_delete(timer);
    ::sigaction(SIGALRM, &before, nullptr);
    if (result == 0) return 0;
    errno = error;
    return lock_failure();
#else
    // Without a timer aimed at one thread: tried again every millisecond until the bound.
    const timespec pause{0, 1000L * 1000};
    while (!reached(give_up)) {
        ::nanosleep(&pause, nullptr);
        if (set_lock(fd, offset, length, true) == 0) return 0;
        if (errno != EACCES) return -1;
    }
    errno = EACCES;
    return -1;
#endif
}

}  // namespace dos::host
