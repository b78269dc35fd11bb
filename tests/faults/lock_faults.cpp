// Loaded before the C library into a program under test, it stands for what a folder, or
// another pupil, does to the program's record locks, or a power cut to its syncs, as LOCK_FAULT
// says:
//   no_locks      a folder that does not lock files, as a network share without its lock
//                 service: every request for a record lock fails with ENOLCK;
//   stop_at:NAME  the program stops (SIGSTOP, as at a pupil's Ctrl-Z) the first time it has
//                 taken the write lock of the file whose name ends in NAME: a session stopped at
//                 its write, holding the lock, until the test lets it go on with SIGCONT;
//   kill_before_sync:N, kill_after_sync:N
//                 the program is killed (SIGKILL, as a power cut or the OOM killer ends it)
//                 just before, or just after, its Nth call of fsync: a server stopped at a
//                 chosen step of an append (its journal line, its record, its score table).
// Every other fcntl and fsync call goes through.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace {

using fcntl_call = int (*)(int, int, ...);
constexpr char stop_at[] = "stop_at:";
bool stopped = false;

bool is_lock_request(int cmd) { return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK; }

// Whether the open file's name (its last part) is name.
bool file_is_named(int fd, const char *name) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    target[n] = '\0';
    const char *last = std::strrchr(target, '/');
    return std::strcmp(last ? last + 1 : target, name) == 0;
}

int syncs = 0;

// The sync number at which the fault asks to be killed, and whether before it; 0 for none.
int kill_at_sync(bool *before) {
    const char *fault = std::getenv("LOCK_FAULT");
    for (const char *prefix : {"kill_before_sync:", "kill_after_sync:"})
        if (fault && std::strncmp(fault, prefix, std::strlen(prefix)) == 0) {
            *before = prefix[5] == 'b';
            return std::atoi(fault + std::strlen(prefix));
        }
    return 0;
}

}  // namespace

extern "C" int fsync(int fd) {
    bool before = false;
    const int at = kill_at_sync(&before);
    ++syncs;
    if (at == syncs && before) ::raise(SIGKILL);
    using fsync_call = int (*)(int);
    const int result = reinterpret_cast<fsync_call>(dlsym(RTLD_NEXT, "fsync"))(fd);
    if (at == syncs && !before) ::raise(SIGKILL);
    return result;
}

// The programs are built for 64-bit file offsets natively, so fcntl is the one name to stand in
// for.
extern "C" int fcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    void *arg = va_arg(args, void *);
    va_end(args);
    const char *fault = std::getenv("LOCK_FAULT");
    fault = fault ? fault : "";
    if (std::strcmp(fault, "no_locks") == 0 && is_lock_request(cmd)) {
        errno = ENOLCK;
        return -1;
    }
    const auto real = reinterpret_cast<fcntl_call>(dlsym(RTLD_NEXT, "fcntl"));
    const int result = real(fd, cmd, arg);
    const int error = errno;
    if (result == 0 && !stopped && std::strncmp(fault, stop_at, sizeof stop_at - 1) == 0 &&
        cmd != F_GETLK && is_lock_request(cmd) &&
        static_cast<struct flock *>(arg)->l_type == F_WRLCK &&
        file_is_named(fd, fault + sizeof stop_at - 1)) {
        stopped = true;
        ::raise(SIGSTOP);
    }
    errno = error;
    return result;
}
