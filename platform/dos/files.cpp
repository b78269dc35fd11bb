// DOS file services over the host's files: searchpath, low-level handles with the DOS text
// mode, the calls that make a written file durable, and record locks.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/dos/host_files.h"
#include "platform/dos/install_layout.h"
#include "platform/dos/internal.h"

// Where the installed data folder lies as seen from the installed programs' folder, from the
// install layout.
#ifndef VERDANTO_BIN_TO_DATA
#define VERDANTO_BIN_TO_DATA ""
#endif

namespace dos {
namespace {

constexpr unsigned char ctrl_z = 0x1A;  // the end of a DOS text file

struct handle_state {
    bool text;
    bool at_end;  // a Ctrl-Z was read
};
std::map<int, handle_state> handles;

std::string joined(const std::string &folder, const char *name) {
    if (folder.empty() || folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

const char *keep(std::string path) {
    static std::string found;
    found = std::move(path);
    return found.c_str();
}

}  // namespace

const char *searchpath(const char *name) {
    if (!name || !*name) return nullptr;
    if (std::strchr(name, '/')) {
        // A name with a folder is looked for there only.
        if (!host::is_regular_file(name)) return nullptr;
        return keep(name[0] == '/' ? std::string(name) : host::real_path_of(name));
    }
    std::string here = host::current_folder();
    if (!here.empty() && host::is_regular_file(joined(here, name))) return keep(joined(here, name));
    if (const char *path = std::getenv("PATH")) {
        std::string dirs(path);
        std::size_t start = 0;
        while (start <= dirs.size()) {
            std::size_t end = dirs.find(':', start);
            if (end == std::string::npos) end = dirs.size();
            std::string dir = dirs.substr(start, end - start);
            if (!dir.empty() && host::is_regular_file(joined(dir, name)))
                return keep(joined(dir, name));
            start = end + 1;
        }
    }
    // Last, the installed data folder; a program run from the build tree never looks there.
    std::string data = installed_folder(VERDANTO_BIN_TO_DATA);
    if (!data.empty() && host::is_regular_file(joined(data, name))) return keep(joined(data, name));
    return nullptr;
}

const char *full_path_of(const char *name) {
    const std::string here = host::current_folder();
    if (here.empty()) return nullptr;
    return keep(joined(here, name));
}

int open(const char *path, int flags) {
    int fd = host::open_existing(path, flags & 3);
    if (fd < 0) return -1;
    // Without open_binary a handle is in text mode, as DOS opened files by default.
    handles[fd] = {(flags & open_binary) == 0, false};
    return fd;
}

int read(int handle, void *buffer, unsigned length) {
    auto state = handles.find(handle);
    unsigned char *out = static_cast<unsigned char *>(buffer);
    if (state == handles.end() || !state->second.text) {
        ssize_t n = host::read_fully(handle, out, length);
        return n < 0 ? -1 : static_cast<int>(n);
    }
    if (state->second.at_end) return 0;
    ssize_t raw = host::read_fully(handle, out, length);
    if (raw < 0) return -1;
    std::size_t kept = 0;
    for (ssize_t i = 0; i < raw; ++i) {
        unsigned char c = out[i];
        if (c == ctrl_z) {
            state->second.at_end = true;
            break;
        }
        if (c == '\r') {
            unsigned char next = 0;
            if (i + 1 < raw) {
                next = out[i + 1];
            } else if (host::read_fully(handle, &next, 1) == 1 && next != '\n') {
                host::step_back(handle);  // not a pair: the byte belongs to the next read
            }
            if (next == '\n') {
                out[kept++] = '\n';
                if (i + 1 < raw) ++i;
                continue;
            }
        }
        out[kept++] = c;
    }
    return static_cast<int>(kept);
}

int close(int handle) {
    handles.erase(handle);
    return host::close(handle);
}

long filelength(int handle) { return host::size_of(handle); }

int fileno(std::FILE *stream) { return stream ? ::fileno(stream) : -1; }

int chsize(int handle, long size) { return host::truncate_to(handle, size); }

// What reached the disk also reaches the backend's lasting storage, where it has one.
int stored(int sync_result) {
    int saved_errno = errno;
    internal::store_files();
    errno = saved_errno;
    return sync_result;
}

int commit(int handle) { return stored(host::sync(handle)); }

int commit_directory_of(const char *path) {
    return stored(host::sync_folder(host::folder_of(path)));
}

int lock(int handle, long offset, long length) {
    return host::set_lock(handle, offset, length, true);
}

int unlock(int handle, long offset, long length) {
    return host::set_lock(handle, offset, length, false);
}

// Waiting for a lock is a wait of the file system, like a slow disk's sync, not a wait of the
// program: it sleeps in real time and does not go through the backend's pump. So the headless
// clock does not move while another session holds the file, and a session's ticks and events
// are the same however many sessions share its folder; with a real clock the ticks, derived
// from elapsed time, include the wait as they include any slow file call. The caller's bound
// is a few seconds, short enough for a window to go that long without handling its events.
int lock_waiting(int handle, long offset, long length, unsigned wait_ms) {
    return host::wait_for_lock(handle, offset, length, wait_ms);
}

}  // namespace dos
