// Where an installed program finds the folders installed with it (its data, its message
// catalogues): from where it lies, so that an install under any prefix, or a package staged
// elsewhere, finds its own. A program run from the build tree finds none of them.
#pragma once

#include <string>

namespace dos {

// The folder at from_programs, a path relative to the folder of the installed programs (as
// "../share/verdanto"), seen from the running program's folder; empty when the running program
// does not lie in a folder of the installed programs' name, or the folder does not exist.
std::string installed_folder(const char *from_programs);

}  // namespace dos
