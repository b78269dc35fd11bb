// The desktop's dialog box for a fatal message (the window and terminal backends), and for a
// message that the program goes on after (the window backend).
#pragma once

namespace platform {

void show_fatal_dialog(const char *message);
void show_notice_dialog(const char *message);

}  // namespace platform
