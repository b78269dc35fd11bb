// A message in a dialog box of the desktop, for a program started from the menu: there is no
// terminal to read it in (or, for a lister, one that closes as the program ends). The dialog
// waits until it is closed; without a display it is not shown.
#include <SDL.h>
#include <string>

#include "platform/backends/desktop/desktop_dialog.h"
#include "platform/dos/backend.h"

namespace platform {
namespace {

void show_dialog(Uint32 kind, const char *message) {
    // The same words as on the console, without the blank lines around them.
    std::string text(message);
    const std::size_t first = text.find_first_not_of("\r\n");
    const std::size_t last = text.find_last_not_of("\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const std::string title = "VERDANTO " + dos::internal::program_name();
    SDL_ShowSimpleMessageBox(kind, title.c_str(), text.c_str(), nullptr);
}

}  // namespace

void show_fatal_dialog(const char *message) { show_dialog(SDL_MESSAGEBOX_ERROR, message); }

void show_notice_dialog(const char *message) { show_dialog(SDL_MESSAGEBOX_WARNING, message); }

}  // namespace platform
