// The host's file calls that the DOS file services need, kept apart from dos.h so that the
// program's side never sees the host's file headers.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace dos::host {

bool is_regular_file(const std::string &path);
std::string folder_of(const std::string &path);   // "." for a name without a folder
std::string real_path_of(const char *path);       // empty when it does not resolve
std::string current_folder();                     // empty when unknown
int open_existing(const char *path, int access);  // access 0 read, 1 write, 2 both; -1 on failure
ssize_t read_fully(int fd, unsigned char *buffer, std::size_t length);  // fewer only at the end
bool step_back(int fd);                                                 // unread the last byte
int close(int fd);
long size_of(int fd);
int truncate_to(int fd, long size);
int sync(int fd);
int sync_folder(const std::string &folder);
// An exclusive record lock (or its release) on length bytes from offset, length 0 reaching to
// the end however far the file grows; never waits. -1 with errno EACCES when another process
// holds a lock on the range, EINVAL when the file system does not lock files, another errno
// on any other failure.
int set_lock(int fd, long offset, long length, bool locked);
// The exclusive lock of set_lock, waited for at most wait_ms while another process holds the
// range; the thread sleeps meanwhile and takes the lock as soon as it is let go. The same
// results as set_lock, EACCES when the bound has passed.
int wait_for_lock(int fd, long offset, long length, unsigned wait_ms);

}  // namespace dos::host
