// The folder a program keeps its files in. Started from a terminal it is the current folder,
// as it always was. Started from the menu (the menu entries pass --from-menu) there is no
// meaningful current folder, so the program moves to the class folder that a teacher set for
// the machine, or else to the user's own data folder of the XDG base directories.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/dos/internal.h"
#include "platform/dos/translation.h"

namespace dos {
namespace {

constexpr char menu_option[] = "--from-menu";
constexpr char class_setting[] = "verdanto/class-folder";  // below an XDG config folder

bool from_menu = false;

std::string variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The first line of a file, without its line end; empty when there is none or it cannot be
// read. A line longer than any path is cut there.
std::string first_line_of(const std::string &path) {
    constexpr std::size_t longest = 4096;
    std::string line;
    if (std::FILE *f = std::fopen(path.c_str(), "r")) {
        for (int c; line.size() < longest && (c = std::fgetc(f)) != EOF && c != '\n';)
            line += static_cast<char>(c);
        std::fclose(f);
    }
    return line;
}

// An XDG folder variable counts only when it holds an absolute path.
std::string xdg_folder(const char *name, const char *below_home) {
    std::string folder = internal::xdg_folder(name, below_home);
    if (folder.empty())
        fatal(1, "%s", translated("Cannot find the per-user folder: HOME is not set\n"));
    return folder;
}

// The folder named on the first line of the first class-folder setting found: the user's own
// config folder first, then the machine's (XDG_CONFIG_DIRS, by default /etc/xdg). Empty when
// no setting names one; `from` is the setting file.
std::string class_folder(std::string &from) {
    std::string dirs = variable("XDG_CONFIG_DIRS");
    if (dirs.empty()) dirs = "/etc/xdg";
    std::string candidates = xdg_folder("XDG_CONFIG_HOME", ".config") + ":" + dirs;
    std::size_t start = 0;
    while (start <= candidates.size()) {
        std::size_t end = candidates.find(':', start);
        if (end == std::string::npos) end = candidates.size();
        std::string dir = candidates.substr(start, end - start);
        start = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        std::string line = first_line_of(dir + "/" + class_setting);
        while (!line.empty() && std::strchr(" \t\r", line.back())) line.pop_back();
        if (line.empty()) continue;
        from = dir + "/" + class_setting;
        if (line[0] != '/')
            fatal(1, translated("%s: the class folder must be a full path, not %s\n"), from.c_str(),
                  line.c_str());
        return line;
    }
    return {};
}

}  // namespace

void enter_start_folder(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], menu_option) == 0) from_menu = true;
    if (!from_menu) return;
    std::string setting;
    std::string folder = class_folder(setting);
    if (!folder.empty()) {
        // A shared folder is the teacher's to make, with the rights the class needs.
        if (::chdir(folder.c_str()) != 0)
            fatal(1, translated("Cannot use the class folder %s (set in %s): %s\n"), folder.c_str(),
                  setting.c_str(), error_text(errno));
        return;
    }
    folder = internal::program_folder_in(xdg_folder("XDG_DATA_HOME", ".local/share"));
    if (!internal::make_private_folders(folder) || ::chdir(folder.c_str()) != 0)
        fatal(1, translated("Cannot use the per-user folder %s: %s\n"), folder.c_str(),
              error_text(errno));
}

bool started_from_menu() { return from_menu; }

}  // namespace dos
