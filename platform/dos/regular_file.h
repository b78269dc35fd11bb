// Opening a file that other people can reach (a class folder that a whole class writes, a
// history given on the teacher's command line) so that nobody else can turn the open against
// the user: a link planted at the name is never followed, a FIFO or a device at the name never
// makes the open wait or touches the device, and only a regular file is kept.
//
// Plain C++ over the C library's file calls, with no other header of the run-time, so that the
// report program shares it.
#pragma once

namespace dos {

struct regular_file_open {
    int fd;  // the open file, or -1
    // When fd is -1 because something other than a regular file is at the name, what it is
    // ("a symbolic link", "a FIFO", "a device", "a folder", in the user's language), for a
    // message such as "histori1.dat is a FIFO, not a regular file"; else null,
    // and errno says why the open failed.
    const char *not_regular;
    bool created = false;  // the open made the file: nothing was at the name
};

enum class regular_file_access { read, read_write };

// Opens the regular file at path. With create, a file is made when none is at the name, and
// only then (never truncating, never following a link planted meanwhile), with mode before
// the umask; a file that someone else makes at the same moment is opened as it is. Without
// create, a missing file fails with ENOENT. The descriptor is closed on exec
// and blocks as a file's does.
regular_file_open open_regular_file(const char *path, regular_file_access access, bool create,
                                    unsigned mode = 0666);

}  // namespace dos
