#include <cstring>
#include <initializer_list>

#include "platform/backends/backend.h"

namespace platform {

const backend *find_backend(const char *name) {
    for (const backend *b : {&window_backend, &terminal_backend, &headless_backend})
        if (std::strcmp(b->name, name) == 0) return b;
    return nullptr;
}

}  // namespace platform
