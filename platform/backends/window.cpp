/*
 * Fills a backend table whose open_screen always refuses, giving its reason through why.
 */
#include "platform/backends/backend.h"

namespace platform {
namespace {
bool open(dos::program_kind, const char **) { return true; }
void close() {}
bool open_screen(int, int, const char **why) { *why = "no window yet"; return false; }
void close_screen() {}
void mode_changed(int, int) {}
void pump(pump_kind, uint64_t) {}
// Time here advances only by being read: 1000 first, then 2000, then 3000.
uint64_t now_us() { static uint64_t t; return t += 1000; }
void tone(unsigned) {}
void bell() {}
} // namespace
const backend window_backend = {"window", open, close, open_screen, close_screen, mode_changed, pump, now_us, tone, bell};
} // namespace platform
