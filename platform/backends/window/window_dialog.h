// The desktop's dialog box for a program started from the menu, where there is no terminal to
// read a message in: a fatal message, and a message that the program goes on after (trials
// that wait to be saved).
#pragma once

namespace platform {

void show_fatal_dialog(const char *message);
void show_notice_dialog(const char *message);

}  // namespace platform
