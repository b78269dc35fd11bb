// The backends of the native build, found by name.
#include <cstring>
#include <initializer_list>

#include "platform/backends/backend.h"

namespace platform {

const backend *find_backend(const char *name) {
    for (const backend *b : {&window_backend, &terminal_backend, &headless_backend})
        if (std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}

const backend &default_backend(dos::program_kind kind) {
    return kind == dos::program_kind::graphics ? window_backend : terminal_backend;
}

}  // namespace platform
