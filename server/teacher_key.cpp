// The teacher key's file and its comparison (see teacher_key.h).
#include "server/teacher_key.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/regular_file.h"
#include "platform/dos/translation.h"

namespace {

// Loads the teacher key from the current folder, or makes it when the file does not exist, and
// compares offered keys with it. The file name is relative, so the process must have entered the
// class folder first. Both ways yield 32 lowercase hexadecimal digits, stored with a newline that
// is not part of the key. Only a newly made key sets made.
constexpr std::size_t key_bytes = 16;  // 128 random bits
constexpr std::size_t key_digits = 2 * key_bytes;
constexpr mode_t owner_only = 0600;

// Puts the file name first and why second, so each format needs its two %s in that order.
std::string said(const char *format, const char *why) {
    char text[512];
    std::snprintf(text, sizeof text, format, teacher_key_file, why);
    return text;
}

bool hex_digits(const std::string &text) {
    if (text.size() != key_digits) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string make_key(teacher_key &out) {
    unsigned char random[key_bytes];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
        return said(dos::translated("cannot make the teacher key %s: %s"), dos::error_text(errno));
    // Room for 32 digits, the newline and one spare byte. Each snprintf writes two digits and a
    // zero byte that the next pair overwrites; the newline replaces the last one, at index 32.
    char digits[key_digits + 2];
    for (std::size_t i = 0; i < key_bytes; ++i) std::snprintf(digits + 2 * i, 3, "%02x", random[i]);
    digits[key_digits] = '\n';
    // Made exclusively and never through a link: nobody can have prepared the file.
    const int fd = ::open(teacher_key_file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          owner_only);
    if (fd < 0)
        return said(dos::translated("cannot make the teacher key %s: %s"), dos::error_text(errno));
    // The mode given to open is narrowed by the umask, so fchmod sets it exactly.
    const bool written = ::fchmod(fd, owner_only) == 0 &&
                         ::write(fd, digits, key_digits + 1) == static_cast<ssize_t>(key_digits + 1) &&
                         ::fsync(fd) == 0;
    const int why = errno;
    ::close(fd);
    if (!written) {
        ::unlink(teacher_key_file);
        return said(dos::translated("cannot make the teacher key %s: %s"), dos::error_text(why));
    }
    dos::commit_directory_of(teacher_key_file);
    out.key.assign(digits, key_digits);
    out.made = true;
    return "";
}

}  // namespace

std::string load_teacher_key(teacher_key &out) {
    const dos::regular_file_open opened =
        dos::open_regular_file(teacher_key_file, dos::regular_file_access::read, false);
    if (opened.fd < 0 && opened.not_regular)
        return said(dos::translated("the teacher key %s is %s, not a regular file"),
                    opened.not_regular);
    // Only a missing file leads to a new key; other failures are reported and leave the existing
    // file alone.
    if (opened.fd < 0 && errno == ENOENT) return make_key(out);
    if (opened.fd < 0)
        return said(dos::translated("cannot read the teacher key %s: %s"), dos::error_text(errno));
    struct stat st {};
    char text[key_digits + 2] = {};
    const bool facts = ::fstat(opened.fd, &st) == 0;
    // Reads up to 33 bytes, the digits and a newline, leaving the last byte of the buffer zero.
    const ssize_t got = ::read(opened.fd, text, sizeof text - 1);
    ::close(opened.fd);
    // Anyone else who could read or write it could act as the teacher.
    if (!facts || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return said(dos::translated("the teacher key %s must belong to the server's user and be "
                                    "readable by it alone (%s)"),
                    "chmod 600");
    // A failed read becomes an empty key, which the digit check below refuses.
    out.key.assign(text, got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!out.key.empty() && (out.key.back() == '\n' || out.key.back() == '\r'))
        out.key.pop_back();
    if (!hex_digits(out.key))
        return said(dos::translated("the teacher key %s is damaged; remove it, and a new one is "
                                    "made at the next start (%s)"),
                    "rm");
    return "";
}

bool teacher_key_matches(const std::string &key, const char *offered) {
    if (offered == nullptr) return false;
    const std::size_t length = std::strlen(offered);
    // A length mismatch alone decides the result: 33 characters that begin with the right 32 are
    // still refused, though the loop finds no difference.
    unsigned char difference = length == key.size() ? 0 : 1;
    // Every byte of the key is looked at whatever the offered text holds.
    for (std::size_t i = 0; i < key.size(); ++i)
        difference |= static_cast<unsigned char>(key[i] ^ (i < length ? offered[i] : 0));
    return difference == 0;
}
