// Start and end of a program: the backend is chosen once, and every way out (the program's own
// exit, a closed window, a signal, a key script run out) ends through dos::exit, which puts the
// terminal back and flushes what the program wrote.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "platform/dos/display.h"
#include "platform/dos/host_files.h"
#include "platform/dos/internal.h"
#include "platform/dos/testing.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

namespace dos {
namespace {

const backend *running = nullptr;
program_kind running_kind = program_kind::graphics;
void (*shutdown_hook)() = nullptr;
bool shutdown_hook_called = false;
void (*emergency_restore)() = nullptr;
bool starting = false;  // inside platform_start, until the backend is open
volatile std::sig_atomic_t caught_signal = 0;

// The graphics library's screen is the backend's; initgraph starts the platform if need be.
// Whatever the backend has to do, what it presented no longer stands.
std::string open_screen(int width, int height) {
    const backend &b = internal::active_backend();
    display::redraw();
    return b.open_screen ? b.open_screen(width, height) : std::string();
}
void close_screen() {
    display::redraw();
    if (running && running->close_screen) running->close_screen();
}
void mode_changed(int width, int height) {
    display::redraw();
    if (running && running->mode_changed) running->mode_changed(width, height);
}

void on_signal(int signal_number) {
    if (caught_signal != 0) {
        // The program did not come back to a poll after the first signal: put the terminal
        // back and end at once.
        if (emergency_restore) emergency_restore();
        _exit(128 + signal_number);
    }
    caught_signal = signal_number;
}

void install_signal_handlers() {
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

void restore_signal_handlers() {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
}

// Graphics off, the speaker silent, the backend closed (the terminal or window put back).
void close_running(const int *status, bool close_graphics = true) {
    if (running) {
        if (close_graphics && internal::graphics_is_open()) gfx::closegraph();
        internal::stop_tone_for_exit();
        if (status) internal::log_event("exit %d", *status);
        if (running->close) running->close();
        running = nullptr;
    }
    internal::close_events_file();
}

// A program that returns from main instead of calling dos::exit still gets its terminal back.
// The graphics library is left alone: its state may already be destroyed at this point (it
// can be a static made after this handler was registered); closing the backend closes the
// window all the same.
void end_at_return_from_main() { close_running(nullptr, false); }

// The backend that serves a program of this kind: the one VERDANTO_BACKEND names (null when
// the build has none of that name), else the build's own for the kind.
const backend *chosen_backend(program_kind kind) {
    const backend_list &list = build_backends();
    const char *chosen = std::getenv("VERDANTO_BACKEND");
    if (!chosen || !*chosen)
        return kind == program_kind::graphics ? &list.for_graphics : &list.for_text;
    for (const backend *b : list.all)
        if (std::strcmp(b->name, chosen) == 0) return b;
    return nullptr;
}

// What VERDANTO_BACKEND may name in this build, "headless, window, terminal", written into a
// buffer rather than built up as a string: the web build has no other use for the growing
// string and the exceptions that come with it.
struct backend_names {
    char text[80] = "";
    backend_names() {
        for (const backend *b : build_backends().all) {
            const std::size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, "%s%s", used ? ", " : "", b->name);
        }
    }
};

}  // namespace

void platform_start(program_kind kind) {
    if (running) return;
    starting = true;
    const backend *b = chosen_backend(kind);
    if (!b) fatal(2, "VERDANTO_BACKEND: no backend of that name (%s)\n", backend_names().text);

    static bool end_registered = false;
    if (!end_registered) end_registered = std::atexit(end_at_return_from_main) == 0;
    running_kind = kind;
    running = b;
    internal::open_events_file();
    install_signal_handlers();
    const std::string why = b->open(kind);
    if (!why.empty()) {
        running = nullptr;
        restore_signal_handlers();
        fatal(b->status_when_unable_to_open, "%s backend: %s\n", b->name, why.c_str());
    }
    starting = false;
    internal::reset_clock();
    internal::reset_console();
    internal::reset_display();
    gfx::set_display_hooks({open_screen, close_screen, mode_changed});
}

void set_shutdown_hook(void (*hook)()) { shutdown_hook = hook; }

[[noreturn]] void exit(int status) {
    internal::close_platform(status);
    std::fflush(nullptr);
    std::exit(status);
}

void platform_reset_for_tests() {
    close_running(nullptr);
    shutdown_hook = nullptr;
    shutdown_hook_called = false;
    emergency_restore = nullptr;
    caught_signal = 0;
    restore_signal_handlers();
    internal::reset_keyboard();
    internal::reset_console();
    internal::reset_video_registers();
}

namespace internal {

const backend &active_backend() {
    if (!running) platform_start(program_kind::graphics);
    return *running;
}

program_kind active_kind() { return running_kind; }

const backend *backend_in_use() { return running ? running : chosen_backend(running_kind); }

std::string program_name() {
    const std::string path = host::real_path_of("/proc/self/exe");
    return path.substr(path.rfind('/') + 1);
}

std::FILE *message_stream() {
    return running_kind == program_kind::graphics && !starting ? stdout : stderr;
}

void close_platform(int status) { close_running(&status); }

bool graphics_is_open() { return gfx::framebuffer().open; }

void end_from_outside(int status) {
    if (shutdown_hook && !shutdown_hook_called) {
        shutdown_hook_called = true;
        shutdown_hook();
    }
    dos::exit(status);
}

void set_emergency_restore(void (*restore)()) { emergency_restore = restore; }

bool store_files() { return !running || !running->store_files || running->store_files(); }

void poll(pump_kind kind, uint64_t sleep_until_us) {
    active_backend().pump(kind, sleep_until_us);
    if (caught_signal != 0) {
        int s = caught_signal;
        end_from_outside(128 + s);
    }
}

}  // namespace internal
}  // namespace dos
