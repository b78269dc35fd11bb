// Reading an open file a block at a time, and what the system knows of it: the plain calls
// under the report's reading, with no other header of the run-time, so that the report program
// shares them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

// Which file a descriptor is (device and inode), its size and its last change.
struct file_facts {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modified_seconds = 0;  // since 1970, UTC
};
bool facts_of_open_file(int fd, file_facts &out);
// The facts of what is at path, a link followed; false when nothing is there.
bool facts_of_path(const char *path, file_facts &out);

// Up to size bytes from fd (fewer only at the end or on an error): the count, 0 at the end,
// -1 with errno on an error. An interrupted read is taken up again.
long long read_block(int fd, char *into, std::size_t size);
void close_file(int fd);

// The path with every link and "." and ".." resolved, or "" with errno when it cannot be.
std::string resolved_path(const char *path);
// Whether path is a symbolic link.
bool is_symbolic_link(const char *path);

}  // namespace dos
