// The start folder in a browser: the page sets the folder (the stored one, or a listed file's)
// before the program starts, and no menu starts a page. This stands for start_folder.cpp,
// whose configuration files and file streams a page has no use for and which would bring the
// C++ library's streams into every page.
#include "platform/dos/dos.h"

namespace dos {

void enter_start_folder(int, char **) {}

bool started_from_menu() { return false; }

}  // namespace dos
