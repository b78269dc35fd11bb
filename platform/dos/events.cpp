// The events file (VERDANTO_EVENTS): what the program did and when, for measuring from
// outside. The line format is described in internal.h.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/internal.h"
#include "platform/dos/translation.h"

namespace dos::internal {
namespace {
std::FILE *events = nullptr;
}

void open_events_file() {
    const char *path = std::getenv("VERDANTO_EVENTS");
    if (!path || !*path) return;
    events = std::fopen(path, "w");
    if (!events) {
        dos::warn(translated("VERDANTO_EVENTS: cannot write %s: %s\n"), path, error_text(errno));
        return;
    }
    // Each line reaches the file at once, so it is complete whatever ends the program.
    std::setvbuf(events, nullptr, _IOLBF, 0);
}

void log_event(const char *format, ...) {
    if (!events) return;
    std::fprintf(events, "%ld ", ticks_since_start());
    va_list args;
    va_start(args, format);
    std::vfprintf(events, format, args);
    va_end(args);
    std::fputc('\n', events);
}

void close_events_file() {
    if (events) std::fclose(events);
    events = nullptr;
}

}  // namespace dos::internal
