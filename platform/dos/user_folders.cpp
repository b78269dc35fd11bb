// The user's own folders of the XDG base directories: where a program started from the menu
// keeps its files, and where a pupil's trials wait while the class folder cannot take them.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "platform/dos/internal.h"

namespace dos {
namespace {

constexpr mode_t private_folder = 0700;     // what the XDG base directories ask of new folders
constexpr char folder_name[] = "verdanto";  // below each XDG folder

}  // namespace

namespace internal {

std::string xdg_folder(const char *name, const char *below_home) {
    const char *value = std::getenv(name);
    if (value && value[0] == '/') return value;
    const char *home = std::getenv("HOME");
    if (!home || !*home) return {};
    return std::string(home) + "/" + below_home;
}

std::string program_folder_in(const std::string &xdg) { return xdg + "/" + folder_name; }

bool make_private_folders(const std::string &path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), private_folder) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace internal

const char *state_folder(bool make) {
    static std::string folder;
    const std::string state = internal::xdg_folder("XDG_STATE_HOME", ".local/state");
    if (state.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    folder = internal::program_folder_in(state);
    if (make && !internal::make_private_folders(folder)) return nullptr;
    return folder.c_str();
}

}  // namespace dos
