// Loaded before the C library into a program under test, it stands for a folder that does not
// lock files, as a network share without its lock service: every request for a record lock
// fails with ENOLCK, and every other fcntl call goes through.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using fcntl_call = int (*)(int, int, ...);

}  // namespace

// The programs are built for 64-bit file offsets natively, so fcntl is the one name to stand in
// for.
extern "C" int fcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK) {
        errno = ENOLCK;
        return -1;
    }
    const auto real = reinterpret_cast<fcntl_call>(dlsym(RTLD_NEXT, "fcntl"));
    return real(fd, cmd, arg);
}
