// The web site's files (see site_files.h).
#include "server/site_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Resolves a URL path to an open read-only descriptor, one folder level at a time, below a site
// folder that open_site opens once and later lookups share. Until that has succeeded, a lookup
// finds nothing. Each part is checked as a plain name and opened relative to its parent, and the
// last must be a regular file. The descriptor in a returned site_file belongs to the caller, who
// closes it, as site_has does.
int site_folder = -1;
constexpr std::size_t longest_part = 100;
constexpr int deepest = 8;  // parts of a path, the site's deepest file well inside

struct known_type {
    const char *ending, *type;
};
// The types a page needs right: a module script must be JavaScript, WebAssembly compiles as
// it streams only as application/wasm.
constexpr known_type known_types[] = {
    {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},    {".wasm", "application/wasm"},
    {".json", "application/json"},          {".png", "image/png"},
    {".svg", "image/svg+xml"},              {".webmanifest", "application/manifest+json"},
    {".mo", "application/octet-stream"},
};

// Refusing a leading dot rules out "." and ".." as well as hidden files; a percent sign is not in
// the set, so encoded text does not pass.
bool plain_name(const std::string &part) {
    if (part.empty() || part.size() > longest_part || part[0] == '.') return false;
    for (char c : part)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.'))
            return false;
    return true;
}

const char *type_of(const std::string &name) {
    for (const known_type &k : known_types) {
        const std::size_t n = std::strlen(k.ending);
        // For "growsim1.html", 13 characters, the last 5 are compared from position 8. Case
        // counts: ".HTML" gets the default type.
        if (name.size() > n && name.compare(name.size() - n, n, k.ending) == 0) return k.type;
    }
    return "application/octet-stream";
}

}  // namespace

bool open_site(const char *folder) {
    site_folder = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return site_folder >= 0;
}

site_file open_site_file(const std::string &url_path) {
    site_file out;
    if (site_folder < 0 || url_path.empty() || url_path[0] != '/') return out;
    std::string path = url_path.substr(1);
    if (path.empty() || path.back() == '/') path += "index.html";
    // The parent of the part being opened; the shared site_folder itself must never be closed
    // here.
    int folder = site_folder;
    std::size_t start = 0;
    for (int depth = 0; depth < deepest; ++depth) {
        const std::size_t slash = path.find('/', start);
        const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!plain_name(part)) break;
        const bool last = slash == std::string::npos;
        // O_NONBLOCK keeps the open from waiting on a named pipe, which the regular-file check
        // then turns away.
        const int fd = ::openat(folder, part.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK |
                                    (last ? 0 : O_DIRECTORY));
        if (folder != site_folder) ::close(folder);
        folder = site_folder;
        if (fd < 0) return out;
        if (!last) {
            folder = fd;
            start = slash + 1;
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return out;
        }
        out.fd = fd;
        out.size = static_cast<uint64_t>(st.st_size);
        out.type = type_of(part);
        return out;
    }
    // Reached after a refused name or a ninth part, when an intermediate folder may still be open.
    if (folder != site_folder) ::close(folder);
    return out;
}

bool site_has(const char *name) {
    site_file f = open_site_file(std::string("/") + name);
    if (f.fd < 0) return false;
    ::close(f.fd);
    return true;
}
