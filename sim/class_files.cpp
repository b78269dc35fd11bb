// The class's shared files (see class_files.h): the one append of a trial record, the record
// fields.
#include "sim/class_files.h"

#include <cerrno>
#include <cstring>

#include "platform/dos/dos.h"
#include "platform/dos/translation.h"

long records_end(std::FILE *file, std::size_t record_size) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(file);
    if (length < 0) return -1;
    return length - length % static_cast<long>(record_size);
}

long append_record(std::FILE *history, const void *record, std::size_t size,
                   const char *history_name, const char **reason) {
    const long end = records_end(history, size);
    if (end < 0 || std::fseek(history, end, SEEK_SET) != 0) {
        *reason = dos::error_text(errno);
        return -1;
    }
    errno = 0;
    const std::size_t written = std::fwrite(record, size, 1, history);
    const int fd = dos::fileno(history);
    if (written != 1 || std::fflush(history) != 0) {
        *reason = errno ? dos::error_text(errno) : dos::translated("short write");
        std::clearerr(history);
        dos::chsize(fd, end);
        return -1;
    }
    if (dos::commit(fd) != 0 && errno != EINVAL) {
        // The record is written but may not be on the disk; cutting it would not make it
        // safer, and writing it again later would make it twice.
        dos::warn(dos::translated("%s: the trial could not be saved: %s\n"), history_name,
                  dos::error_text(errno));
    }
    return end;
}

bool still_at_its_name(std::FILE *open, const char *name) {
    dos::file_identity opened{}, named{};
    if (dos::identity_of(dos::fileno(open), &opened) != 0) return true;
    if (dos::identity_of_name(name, &named) != 0) return false;
    return opened.device == named.device && opened.inode == named.inode;
}

void set_field(char *field, std::size_t width, const char *text, std::size_t text_width) {
    if (width == 0) return;
    std::size_t length = 0;
    while (length + 1 < width && length < text_width && text[length] != '\0') ++length;
    std::memcpy(field, text, length);
    std::memset(field + length, 0, width - length);
}

