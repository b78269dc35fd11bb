// Writing a program's output under a name the user gave, as careful Unix tools do. A regular
// file (or none yet) is written as a new file beside it that takes the name only once complete
// and synced, so that a failed run never leaves half an output under the name and a reader
// never sees one; a link there is followed, and the file it points to is replaced where it
// lies, the link kept. What is neither is never replaced: a FIFO or a character device (a
// terminal, /dev/null) is written into, the standard output ("-", /dev/stdout) is written to,
// and a folder, a disk or a socket is refused.
//
// Plain C++ over the C library's file calls, with no other header of the run-time, so that the
// report program shares it.
#pragma once

#include <cstddef>
#include <string>

namespace dos {

struct output_target {
    int fd = -1;
    bool replaces = false;    // a temporary file beside destination takes its name at the end
    std::string destination;  // the file written or replaced, links followed
    std::string temporary;    // when it replaces
};

struct output_open {
    bool opened;
    // When not opened because of what is at the name: what it is ("a folder", in the user's
    // language); else null and errno says why.
    const char *refused;
};

// Opens name ("-" for the standard output). A FIFO's open waits for its reader, as a shell's
// redirection does.
output_open open_output(const char *name, output_target &out);
// Writes all of the bytes; false with errno on an error.
bool write_output(const output_target &out, const char *bytes, std::size_t size);
// Ends the output: a replacing output is synced and takes its name; false with errno when that
// fails, and then the temporary file is gone and whatever was at the name is as it was.
bool finish_output(output_target &out);
// Gives the output up: a replacing output's temporary file is removed, the name left as it was.
void abandon_output(output_target &out);

}  // namespace dos
