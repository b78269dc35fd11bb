// The files a class shares in one folder (see dos.h): opened only as regular files, made so
// that the whole class may write them, and replaced whole through a new file that nobody can
// have prepared.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/host_files.h"
#include "platform/dos/regular_file.h"

namespace dos {
namespace {

constexpr mode_t group_shares = S_IRGRP | S_IWGRP;
constexpr mode_t permission_bits = 0777;
constexpr mode_t new_file_mode = 0666;            // before the umask, as fopen makes files
constexpr char unforeseeable_part[] = ".XXXXXX";  // filled at random by mkostemp

// A class folder is one its group may write (the lab's set-group-id folder): the files the
// programs make there are the class's, so a pupil's umask must not keep the others out.
mode_t class_bits_for(const char *path) {
    struct stat folder {};
    if (::stat(host::folder_of(path).c_str(), &folder) != 0) return 0;
    return (folder.st_mode & S_IWGRP) ? group_shares : 0;
}

mode_t current_umask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// The group and mode a file replacing the one at path gets: those of the file it replaces,
// else those of a new file; in a class folder readable and writable by the group in any case.
void take_over_group_and_mode(int fd, const char *path) {
    struct stat old {
    }, made{};
    mode_t mode = new_file_mode & ~current_umask();
    if (::lstat(path, &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & permission_bits;
        // Refused unless this user belongs to that group; the new file keeps its own then.
        if (::fstat(fd, &made) == 0 && made.st_gid != old.st_gid)
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    (void)::fchmod(fd, mode | class_bits_for(path));
}

bool write_all(int fd, const void *bytes, std::size_t length) {
    const char *at = static_cast<const char *>(bytes);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::FILE *open_shared_file(const char *path, shared_access access, bool create,
                            const char **not_regular) {
    *not_regular = nullptr;
    const regular_file_access how =
        access == shared_access::read ? regular_file_access::read : regular_file_access::read_write;
    const regular_file_open opened = open_regular_file(path, how, create, new_file_mode);
    if (opened.fd < 0) {
        *not_regular = opened.not_regular;
        return nullptr;
    }
    if (opened.created) {
        struct stat made {};
        if (const mode_t class_bits = class_bits_for(path);
            class_bits != 0 && ::fstat(opened.fd, &made) == 0)
            (void)::fchmod(opened.fd, (made.st_mode & permission_bits) | class_bits);
        commit_directory_of(path);  // the new file's entry reaches the disk too
    }
    std::FILE *stream = ::fdopen(opened.fd, access == shared_access::read ? "rb" : "rb+");
    if (!stream) {
        const int why = errno;
        ::close(opened.fd);
        errno = why;
    }
    return stream;
}

int replace_shared_file(const char *path, const void *bytes, std::size_t length) {
    std::string fresh = std::string(path) + unforeseeable_part;
    // Made exclusively: a link or a FIFO at that name makes it fail, never write elsewhere.
    const int fd = ::mkostemp(fresh.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    take_over_group_and_mode(fd, path);
    bool ok = write_all(fd, bytes, length) && commit(fd) == 0;
    int why = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok && ::rename(fresh.c_str(), path) == 0) {
        commit_directory_of(path);
        return 0;
    }
    if (ok) why = errno;
    ::unlink(fresh.c_str());
    errno = why;
    return -1;
}

int identity_of(int handle, file_identity *out) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    out->device = static_cast<std::uint64_t>(st.st_dev);
    out->inode = static_cast<std::uint64_t>(st.st_ino);
    return 0;
}

int identity_of_name(const char *path, file_identity *out) {
    struct stat st {};
    if (::lstat(path, &st) != 0) return -1;
    out->device = static_cast<std::uint64_t>(st.st_dev);
    out->inode = static_cast<std::uint64_t>(st.st_ino);
    return 0;
}

}  // namespace dos
