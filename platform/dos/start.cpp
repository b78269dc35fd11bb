// Start and end of a program: the backend is chosen once, and every way out (the program's own
// exit, a closed window, a signal, a key script run out) ends through dos::exit, which puts the
// terminal back and flushes what the program wrote.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <unistd.h>

#include "platform/dos/display.h"
#include "platform/dos/host_files.h"
#include "platform/dos/internal.h"
#include "platform/dos/testing.h"
#include "platform/dos/translation.h"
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
// The pipe that a caught signal writes a byte into, so that a backend asleep in poll() wakes;
// made when a backend first asks for it.
int wake_pipe[2] = {-1, -1};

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
    if (wake_pipe[1] >= 0) {
        const char byte = 0;
        ssize_t ignored = write(wake_pipe[1], &byte, 1);
        (void)ignored;
    }
}

void handle_signals_with(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

void install_signal_handlers() { handle_signals_with(on_signal); }

void restore_signal_handlers() {
    for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
}

// The path of this process's list of children, "/proc/self/task/PID/children", made with
// async-signal-safe calls only.
void children_list_path(char (&path)[64]) {
    char digits[16];
    int n = 0;
    for (pid_t pid = getpid(); pid > 0 && n < 15; pid /= 10) digits[n++] = char('0' + pid % 10);
    const char head[] = "/proc/self/task/", tail[] = "/children";
    std::size_t at = 0;
    for (const char *c = head; *c; ++c) path[at++] = *c;
    while (n > 0) path[at++] = digits[--n];
    for (const char *c = tail; *c; ++c) path[at++] = *c;
    path[at] = '\0';
}

// After the backend is closed, nothing polls any more, so a signal ends the program at once:
// with the processes it started too (the desktop's dialog box for a fatal message runs in a
// child of its own, which would stay on the screen), with async-signal-safe calls only.
void end_with_children(int signal_number) {
    char path[64];
    children_list_path(path);
    const int list = ::open(path, O_RDONLY | O_CLOEXEC);
    if (list >= 0) {
        char text[256];
        const ssize_t length = read(list, text, sizeof text - 1);
        ::close(list);
        pid_t child = 0;
        for (ssize_t i = 0; i < length; ++i) {
            if (text[i] >= '0' && text[i] <= '9') {
                child = child * 10 + (text[i] - '0');
            } else if (child > 0) {
                kill(child, SIGTERM);
                child = 0;
            }
        }
        if (child > 0) kill(child, SIGTERM);
    }
    _exit(128 + signal_number);
}

// Graphics off, the speaker silent, the backend closed (the terminal or window put back). From
// then on nothing polls, so a signal ends the program at once (during a fatal message's
// dialog, say) rather than waiting for a poll that never comes.
void close_running(const int *status, bool close_graphics = true) {
    if (running) {
        if (close_graphics && internal::graphics_is_open()) gfx::closegraph();
        internal::stop_tone_for_exit();
        if (status) internal::log_event("exit %d", *status);
        if (running->close) running->close();
        running = nullptr;
        handle_signals_with(end_with_children);
    }
    internal::close_events_file();
}

// A program that returns from main instead of calling dos::exit still gets its terminal back.
// The graphics library is left alone: its state may already be destroyed at this point (it
// can be a static made after this handler was registered); closing the backend closes the
// window all the same.
void end_at_return_from_main() { close_running(nullptr, false); }

// The backend that serves a program of this kind: the one VERDANTO_BACKEND names (null when
// the build has none of that name), else the build's own for the kind. A text program started
// from the menu has no terminal to show it (its standard input and output are none); started
// from a terminal, it stays there.
const backend_entry *chosen_backend(program_kind kind) {
    const backend_list &list = build_backends();
    const char *chosen = std::getenv("VERDANTO_BACKEND");
    if (!chosen || !*chosen) {
        if (kind == program_kind::graphics) return &list.for_graphics;
        const bool in_a_terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
        return started_from_menu() && !in_a_terminal ? &list.for_text_from_the_menu
                                                     : &list.for_text;
    }
    for (const backend_entry &b : list.all)
        if (std::strcmp(b.name, chosen) == 0) return &b;
    return nullptr;
}

// What VERDANTO_BACKEND may name in this build, "headless, window, terminal", written into a
// buffer rather than built up as a string: the web build has no other use for the growing
// string and the exceptions that come with it.
struct backend_names {
    char text[80] = "";
    backend_names() {
        for (const backend_entry &b : build_backends().all) {
            const std::size_t used = std::strlen(text);
            std::snprintf(text + used, sizeof text - used, "%s%s", used ? ", " : "", b.name);
        }
    }
};

}  // namespace

void platform_start(program_kind kind) {
    if (running) return;
    starting = true;
    running_kind = kind;
    const backend_entry *entry = chosen_backend(kind);
    if (!entry)
        fatal(2, translated("VERDANTO_BACKEND: no backend of that name (%s)\n"),
              backend_names().text);
    std::string why;
    const backend *b = entry->table(why);
    if (!b) fatal(1, translated("%s backend: %s\n"), entry->name, why.c_str());

    static bool end_registered = false;
    if (!end_registered) end_registered = std::atexit(end_at_return_from_main) == 0;
    running = b;
    internal::open_events_file();
    install_signal_handlers();
    why = b->open(kind);
    if (!why.empty()) {
        running = nullptr;
        restore_signal_handlers();
        fatal(b->status_when_unable_to_open, translated("%s backend: %s\n"), b->name, why.c_str());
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

const backend *backend_in_use() {
    if (running) return running;
    const backend_entry *entry = chosen_backend(running_kind);
    std::string why;
    return entry ? entry->table(why) : nullptr;
}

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

int signal_wake_fd() {
    if (wake_pipe[0] < 0 && pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_pipe[0] = wake_pipe[1] = -1;
    return wake_pipe[0];
}

bool store_files() { return !running || !running->store_files || running->store_files(); }

void poll(pump_kind kind, uint64_t sleep_until_us) {
    const backend &b = active_backend();
    display_polled(kind, sleep_until_us);
    b.pump(kind, sleep_until_us);
    if (caught_signal != 0) {
        int s = caught_signal;
        end_from_outside(128 + s);
    }
}

}  // namespace internal
}  // namespace dos
