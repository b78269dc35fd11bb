// The backends of the web build: in a browser the page is the only screen and keyboard, for
// the simulation and the listers alike.
#include <cstring>

#include "platform/backends/backend.h"

namespace platform {

const backend *find_backend(const char *name) {
    return std::strcmp(name, web_backend.name) == 0 ? &web_backend : nullptr;
}

const backend &default_backend(dos::program_kind) { return web_backend; }

}  // namespace platform
