// Writing under a name as careful Unix tools do (see output_target.h).
#include "platform/dos/output_target.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/translation.h"

namespace dos {
namespace {

constexpr int link_hops_allowed = 40;  // as the kernel allows in one path
constexpr int temporary_name_attempts = 100;

std::string folder_of(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path a chain of links at path ends on (path itself when no link is there); "" with
// errno when a link cannot be read or the chain is too long.
std::string end_of_links(std::string path) {
    for (int hop = 0; hop < link_hops_allowed; ++hop) {
        struct stat s {};
        if (::lstat(path.c_str(), &s) != 0 || !S_ISLNK(s.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) return "";
        const std::string next(target, static_cast<std::size_t>(length));
        const bool beside = next[0] != '/' && path.find('/') != std::string::npos;
        path = beside ? folder_of(path) + "/" + next : next;
    }
    errno = ELOOP;
    return "";
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char *kind_refused(mode_t mode) {
    if (S_ISDIR(mode)) return translated("a folder");
    if (S_ISBLK(mode)) return translated("a disk device");
    if (S_ISSOCK(mode)) return translated("a socket");
    return nullptr;
}

// A new file beside destination, made here and only here (never through a link planted at its
// name), with the permissions and, where allowed, the owner of the file it replaces.
bool open_temporary(output_target &out, const struct stat *replaced) {
    std::random_device entropy;
    for (int attempt = 0; attempt < temporary_name_attempts; ++attempt) {
        out.temporary = out.destination + ".part" + std::to_string(entropy() % 1000000);
        out.fd = ::open(out.temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (out.fd >= 0) break;
        if (errno != EEXIST) return false;
    }
    if (out.fd < 0) return false;
    if (replaced) {
        // The owner first: a change of owner clears the set-id bits that the mode then sets.
        if (::fchown(out.fd, replaced->st_uid, replaced->st_gid) != 0) {
            // Not ours to give away: the file keeps our own owner.
        }
        ::fchmod(out.fd, replaced->st_mode & 07777);
    }
    out.replaces = true;
    return true;
}

}  // namespace

output_open open_output(const char *name, output_target &out) {
    out = output_target{};
    struct stat there {
    }, standard{};
    const bool exists = ::stat(name, &there) == 0;
    if (!exists && errno != ENOENT) return {false, nullptr};
    const bool is_standard_output =
        std::string(name) == "-" ||
        (exists && ::fstat(STDOUT_FILENO, &standard) == 0 && same_file(there, standard));
    if (is_standard_output) {
        out.fd = STDOUT_FILENO;
        out.destination = name;
        return {true, nullptr};
    }
    if (exists && !S_ISREG(there.st_mode)) {
        if (const char *refused = kind_refused(there.st_mode)) return {false, refused};
        // A FIFO or a character device: written into as it is, never truncated or replaced.
        out.destination = name;
        out.fd = ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return {out.fd >= 0, nullptr};
    }
    out.destination = end_of_links(name);
    if (out.destination.empty()) return {false, nullptr};
    return {open_temporary(out, exists ? &there : nullptr), nullptr};
}

bool write_output(const output_target &out, const char *bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(out.fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool finish_output(output_target &out) {
    if (!out.replaces) {
        const bool closed = out.fd == STDOUT_FILENO || ::close(out.fd) == 0;
        out.fd = -1;
        return closed;
    }
    const bool kept = ::fsync(out.fd) == 0;
    int why = errno;
    const bool closed = ::close(out.fd) == 0;
    if (kept && !closed) why = errno;
    out.fd = -1;
    if (kept && closed && ::rename(out.temporary.c_str(), out.destination.c_str()) == 0) {
        out.replaces = false;
        return true;
    }
    if (kept && closed) why = errno;
    ::unlink(out.temporary.c_str());
    out.replaces = false;
    errno = why;
    return false;
}

void abandon_output(output_target &out) {
    if (out.fd >= 0 && out.fd != STDOUT_FILENO) ::close(out.fd);
    out.fd = -1;
    if (out.replaces) ::unlink(out.temporary.c_str());
    out.replaces = false;
}

}  // namespace dos
