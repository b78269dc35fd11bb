// The terminal's description from the terminfo database: what the terminal that TERM names
// understands (how to move its cursor, clear it, take and give back its screen) and what its
// keys send. Kept to one file, whose header defines a macro for each capability's name.
#pragma once

#include <string>

namespace platform::tty {

bool load_description();  // of standard output's terminal; false when TERM is not known
void release_description();
const char *capability(const char *name);  // a string capability; null when the terminal has none
bool has_flag(const char *name);
int number(const char *name);  // a numeric capability; -1 when the terminal has none
// A capability with two parameters (the cursor's row and column), as the terminal takes it.
std::string with_parameters(const char *capability, int first, int second);

}  // namespace platform::tty
