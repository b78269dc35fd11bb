// Loading a backend that lives in a module of its own (see backend.h). An installed program
// loads the module installed with it, found from where the program lies as its data folder is;
// a program that the build made loads the build's module, and never an installed one, nor an
// installed program the build's: a program copied elsewhere finds none, and no module is
// looked for in a folder that a user of the machine could have planted it in.
#include <dlfcn.h>
#include <map>
#include <string>
#include <sys/stat.h>

#include "platform/dos/host_files.h"
#include "platform/dos/install_layout.h"
#include "platform/dos/internal.h"
#include "platform/dos/translation.h"

// The installed modules' folder as seen from the installed programs' folder, the build's own
// modules' folder, and the build tree, from the build.
#ifndef VERDANTO_BIN_TO_MODULES
#define VERDANTO_BIN_TO_MODULES ""
#endif
#ifndef VERDANTO_BUILT_MODULES
#define VERDANTO_BUILT_MODULES ""
#endif
#ifndef VERDANTO_BUILD_TREE
#define VERDANTO_BUILD_TREE ""
#endif

namespace dos {
namespace {

constexpr char table_name[] = "verdanto_backend";

// A program that the build made lies in one of the build's own folders, each of which holds
// CMake's files; a copy of it elsewhere, in a scratch folder of the build's tests say, does not.
bool made_by_the_build() {
    const std::string program = host::real_path_of("/proc/self/exe");
    const std::string tree = VERDANTO_BUILD_TREE;
    if (tree.empty() || program.compare(0, tree.size() + 1, tree + "/") != 0) return false;
    struct stat made {};
    const std::string folder = program.substr(0, program.rfind('/'));
    return ::stat((folder + "/CMakeFiles").c_str(), &made) == 0 && S_ISDIR(made.st_mode);
}

std::string modules_folder() {
    return made_by_the_build() ? VERDANTO_BUILT_MODULES : installed_folder(VERDANTO_BIN_TO_MODULES);
}

struct loaded {
    const backend *table;
    std::string why;
};

loaded load(const char *file_name) {
    const std::string folder = modules_folder();
    if (folder.empty())
        return {nullptr, internal::formatted(translated("its module %s is not installed with the "
                                                        "program"),
                                             file_name)};
    const std::string path = folder + "/" + file_name;
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char *error = module ? nullptr : dlerror();
    if (!module)
        return {nullptr, internal::formatted(translated("its module %s cannot be loaded: %s"),
                                             path.c_str(), error ? error : "")};
    const auto *table = static_cast<const backend *>(dlsym(module, table_name));
    if (!table)
        return {nullptr,
                internal::formatted(translated("%s is not a backend's module"), path.c_str())};
    return {table, {}};
}

}  // namespace

const backend *backend_of_module(const char *file_name, std::string &why) {
    static std::map<std::string, loaded> modules;
    auto found = modules.find(file_name);
    if (found == modules.end()) found = modules.emplace(file_name, load(file_name)).first;
    why = found->second.why;
    return found->second.table;
}

}  // namespace dos
