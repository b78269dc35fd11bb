// The lister only ever reads its history file, so listing can never damage it, even on a
// read-only share; a missing file is created empty, as the simulation would create it.
#include <cerrno>
#include <cstring>

#include "lister/listing.h"
#include "platform/dos/dos.h"

std::FILE *pont_fich = nullptr;

namespace {

[[noreturn]] void cannot_open(const char *name) {
    dos::fatal(1, "Cannot open the history file %s: %s\n", name, std::strerror(errno));
}

// A folder of that name opens for reading too; the first read tells.
void check_readable(const char *name) {
    const int first = std::fgetc(pont_fich);
    if (first == EOF && std::ferror(pont_fich)) cannot_open(name);
    std::rewind(pont_fich);
}

}  // namespace

void open_listed_file() {
    const char *name = edition().history_file;
    pont_fich = std::fopen(name, "rb");
    if (!pont_fich && errno == ENOENT) {
        std::FILE *created = std::fopen(name, "wbx");  // "x": never truncates a file made meanwhile
        if (!created && errno != EEXIST) cannot_open(name);
        if (created) std::fclose(created);
        pont_fich = std::fopen(name, "rb");
    }
    if (!pont_fich) cannot_open(name);
    check_readable(name);
}
