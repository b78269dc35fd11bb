// The desktop's dialog box for a fatal message of a program started from the menu: there is no
// terminal to read it in.
#pragma once

namespace platform {

void show_fatal_dialog(const char *message);

}  // namespace platform
