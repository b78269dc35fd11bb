// The backends of the native build: the window for the simulation, the terminal for the
// listers, and the headless key script for tests and automation.
#include "platform/dos/backend.h"

namespace dos {
namespace {

const backend *const native[] = {&platform::headless_backend, &platform::window_backend,
                                 &platform::terminal_backend};
const backend_list backends = {native, platform::window_backend, platform::terminal_backend};

}  // namespace

const backend_list &build_backends() { return backends; }

}  // namespace dos
