// The dialog waits until it is closed; without a display it is not shown. Its words are the
// message's and its button's, in the user's language.
#include "platform/backends/window/window_dialog.h"

#include <SDL.h>
#include <string>

#include "platform/dos/backend.h"
#include "platform/dos/translation.h"

namespace platform {

void show_fatal_dialog(const char *message) {
    // The same words as on the console, without the blank lines around them.
    std::string text(message);
    const std::size_t first = text.find_first_not_of("\r\n");
    const std::size_t last = text.find_last_not_of("\r\n");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const std::string title = "VERDANTO " + dos::internal::program_name();
    const SDL_MessageBoxButtonData close = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                                SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                            0, dos::translated("Close")};
    const SDL_MessageBoxData dialog = {
        SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), text.c_str(), 1, &close, nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&dialog, &pressed);
}

}  // namespace platform
