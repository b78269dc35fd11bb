/*
 * Looks up the terminal's abilities through terminfo's global cur_term, which loading sets and
 * releasing clears; while it is null, the lookups by name report the capability as absent.
 */
#include "platform/backends/terminal/terminal_description.h"

#include <term.h>
#include <unistd.h>

namespace platform::tty {

bool load_description() {
    int error = 0;
    return setupterm(nullptr, STDOUT_FILENO, &error) == 0 && error == 1;
}

void release_description() {
    if (cur_term) del_curterm(cur_term);
    cur_term = nullptr;
}

const char *capability(const char *name) {
    if (!cur_term) return nullptr;
    const char *value = tigetstr(name);
    // tigetstr gives -1 for a name that is no string capability and null for an absent one; both
    // become null.
    return value == reinterpret_cast<const char *>(-1) ? nullptr : value;
}

bool has_flag(const char *name) { return cur_term && tigetflag(name) > 0; }

int number(const char *name) {
    const int value = cur_term ? tigetnum(name) : -1;
    return value >= 0 ? value : -1;
}

std::string with_parameters(const char *capability, int first, int second) {
    const char *text = capability ? tiparm(capability, first, second) : nullptr;
    return text ? text : "";
}

}  // namespace platform::tty
