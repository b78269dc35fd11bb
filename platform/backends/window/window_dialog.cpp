// The dialog waits until it is closed; without a display it is not shown. Its words are the
// message's and its button's, in the user's language.
#include "platform/backends/window/window_dialog.h"

#include <SDL.h>
#include <string>

#include "platform/dos/backend.h"
#include "platform/dos/translation.h"

namespace platform {
namespace {

// The dialog does not wrap its text itself: a message with two folders in it would run off a
// small screen on both sides.
constexpr std::size_t dialog_line_length = 64;

// Each line of the text broken at blanks into lines of at most the dialog's length (a word
// longer than that, a long folder name, keeps a line of its own).
std::string wrapped(const std::string &text) {
    std::string out;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find_first_of(" \n", at);
        const std::size_t word_end = end == std::string::npos ? text.size() : end;
        if (word_end - line_start > dialog_line_length && at > line_start) {
            out.back() = '\n';
            line_start = out.size();
        }
        out.append(text, at, word_end - at);
        if (word_end == text.size()) break;
        out += text[word_end];
        if (text[word_end] == '\n') line_start = out.size();
        at = word_end + 1;
    }
    return out;
}

// The same words as on the console, without the blank lines around them, in a dialog of the
// kind given with one button.
void show_dialog(Uint32 kind, const char *message) {
    std::string text(message);
    const std::size_t first = text.find_first_not_of("\r\n");
    const std::size_t last = text.find_last_not_of("\r\n");
    text =
        wrapped(first == std::string::npos ? std::string() : text.substr(first, last - first + 1));
    const std::string title = "VERDANTO " + dos::internal::program_name();
    const SDL_MessageBoxButtonData close = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                                SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                            0, dos::translated("Close")};
    const SDL_MessageBoxData dialog = {kind, nullptr, title.c_str(), text.c_str(), 1, &close,
                                       nullptr};
    int pressed = 0;
    SDL_ShowMessageBox(&dialog, &pressed);
}

}  // namespace

void show_fatal_dialog(const char *message) { show_dialog(SDL_MESSAGEBOX_ERROR, message); }

void show_notice_dialog(const char *message) { show_dialog(SDL_MESSAGEBOX_WARNING, message); }

}  // namespace platform
