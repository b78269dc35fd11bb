// Opening regular files only, never through a link or into a FIFO (see regular_file.h).
#include "platform/dos/regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/translation.h"

namespace dos {
namespace {

const char *kind_of(mode_t mode) {
    if (S_ISLNK(mode)) return translated("a symbolic link");
    if (S_ISFIFO(mode)) return translated("a FIFO");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return translated("a device");
    if (S_ISDIR(mode)) return translated("a folder");
    if (S_ISSOCK(mode)) return translated("a socket");
    return translated("something other than a regular file");
}

regular_file_open refused(const char *what) { return {-1, what}; }

regular_file_open failed() { return {-1, nullptr}; }

}  // namespace

regular_file_open open_regular_file(const char *path, regular_file_access access, bool create,
                                    unsigned mode) {
    // What is at the name is looked at before it is opened, so that a device is never opened
    // at all; the open itself then follows no link and does not wait for a FIFO's other end,
    // and what it opened is checked again, since the name may have been replaced in between.
    struct stat seen {};
    const bool exists = ::lstat(path, &seen) == 0;
    if (!exists && errno != ENOENT) return failed();
    if (exists && !S_ISREG(seen.st_mode)) return refused(kind_of(seen.st_mode));
    if (!exists && !create) return failed();

    int flags = (access == regular_file_access::read ? O_RDONLY : O_RDWR) | O_NOFOLLOW |
                O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!exists) flags |= O_CREAT | O_EXCL;
    const int fd = ::open(path, flags, static_cast<mode_t>(mode));
    if (fd < 0) {
        const int why = errno;
        struct stat now {};
        if ((why == ELOOP || why == EEXIST || why == ENXIO) && ::lstat(path, &now) == 0 &&
            !S_ISREG(now.st_mode))
            return refused(kind_of(now.st_mode));
        errno = why;
        return failed();
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const int why = errno;
        ::close(fd);
        if (!S_ISREG(opened.st_mode) && opened.st_mode != 0)
            return refused(kind_of(opened.st_mode));
        errno = why;
        return failed();
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return failed();
    }
    return {fd, nullptr};
}

}  // namespace dos
