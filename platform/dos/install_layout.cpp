// The install layout as seen from the running program (see install_layout.h).
#include "platform/dos/install_layout.h"

#include <climits>
#include <cstdlib>

// The name of the installed programs' folder ("bin"), from the install layout.
#ifndef VERDANTO_BIN_FOLDER_NAME
#define VERDANTO_BIN_FOLDER_NAME ""
#endif

namespace dos {
namespace {

std::string resolved(const std::string &path) {
    char out[PATH_MAX];
    return ::realpath(path.c_str(), out) ? std::string(out) : std::string();
}

}  // namespace

std::string installed_folder(const char *from_programs) {
    if (!*VERDANTO_BIN_FOLDER_NAME || !from_programs || !*from_programs) return {};
    const std::string program = resolved("/proc/self/exe");
    const std::size_t slash = program.rfind('/');
    if (slash == std::string::npos || slash == 0) return {};
    const std::string programs = program.substr(0, slash);
    if (programs.substr(programs.rfind('/') + 1) != VERDANTO_BIN_FOLDER_NAME) return {};
    return resolved(programs + "/" + from_programs);
}

}  // namespace dos
