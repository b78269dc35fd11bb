// The desktop's dialog box for a fatal message, which the window and the terminal backends
// both show, and for a message that the program goes on after (the window backend): what
// backends on a desktop share, kept in a folder of its own so that neither backend reaches
// into the other.
#pragma once

namespace platform {

void show_fatal_dialog(const char *message);
void show_notice_dialog(const char *message);

}  // namespace platform
