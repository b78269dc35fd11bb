// The desktop's dialog box for a fatal message (the window and terminal backends).
#pragma once

namespace platform {

void show_fatal_dialog(const char *message);

}  // namespace platform
