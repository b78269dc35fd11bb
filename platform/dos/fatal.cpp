// The one way out of a program that cannot go on, and the ways of saying that something went
// wrong without ending. A fatal message is written only once the screen is given back, so
// that it stays visible in the terminal that started the program and no window or terminal
// mode is left behind.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos/internal.h"

namespace dos {
namespace {

std::string formatted(const char *format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

}  // namespace

namespace internal {

std::string formatted(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = dos::formatted(format, args);
    va_end(args);
    return text;
}

}  // namespace internal

[[noreturn]] void fatal(int status, const char *format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatted(format, args);
    va_end(args);
    // A second fatal error while the first one ends the program (from the closing of the
    // screen or of the backend) must not close them again, which would only meet the second
    // error anew: its message is written too, and the program ends at once with the first
    // one's status.
    static int first_status = -1;
    if (first_status >= 0) {
        std::fputs(message.c_str(), stderr);
        std::fflush(nullptr);
        std::_Exit(first_status);
    }
    first_status = status;
    std::FILE *to = internal::message_stream();
    const backend *backend = internal::backend_in_use();
    internal::close_platform(status);
    std::fputs(message.c_str(), to);
    // Started from the menu, no terminal shows the message (a lister's closes with it); a
    // program started otherwise, by a pupil in a terminal or by a script, does as it always did.
    if (started_from_menu() && backend && backend->show_fatal) {
        std::fflush(to);
        backend->show_fatal(message.c_str());
    }
    dos::exit(status);
}

void notify(const char *format, ...) {
    const backend *backend = internal::backend_in_use();
    if (!started_from_menu() || !backend || !backend->show_notice) return;
    va_list args;
    va_start(args, format);
    const std::string message = formatted(format, args);
    va_end(args);
    backend->show_notice(message.c_str());
}

void warn(const char *format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = formatted(format, args);
    va_end(args);
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace dos
