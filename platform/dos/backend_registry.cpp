// The backends of the native build: the window for the simulation (and for a lister started
// from the menu), the terminal for the listers, and the headless key script for tests and
// automation. The window, with the graphics and sound libraries it needs, is a module of its
// own, loaded only by a program that opens a window, so that a lister in a terminal never
// loads them.
#include "platform/dos/backend.h"

namespace dos {
namespace {

constexpr char window_module[] = "window.so";

const backend *headless(std::string &) { return &platform::headless_backend; }
const backend *terminal(std::string &) { return &platform::terminal_backend; }
const backend *window(std::string &why) { return backend_of_module(window_module, why); }

const backend_entry native[] = {{"headless", headless}, {"window", window}, {"terminal", terminal}};
const backend_list backends = {native, native[1], native[2], native[1]};

}  // namespace

const backend_list &build_backends() { return backends; }

}  // namespace dos
