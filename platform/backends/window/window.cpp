// The window backend: what the display shows, in a window of the desktop at a 4:3 picture
// aspect whatever the mode (the graphics screen, or a text program's 80 x 25 text screen in the
// adapter's 8 x 16 face); keys from the window; the speaker as a square wave on the sound card.
// It is built as a module of its own (see backend.h), which only a program that opens a window
// loads. A program blocked on a key sleeps until the X server has something for it (a key, an
// expose, a resize) or a signal comes.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <string>
#include <utility>

#include "platform/backends/window/window_audio.h"
#include "platform/backends/window/window_dialog.h"
#include "platform/backends/window/window_full_screen.h"
#include "platform/backends/window/window_keys.h"
#include "platform/backends/window/window_picture.h"
#include "platform/backends/window/window_surface.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"
#include "platform/dos/translation.h"
#include "platform/graphics/framebuffer.h"

// The module's table, under the name the run-time looks for.
extern "C" __attribute__((visibility("default"))) const dos::backend verdanto_backend;

namespace platform {
namespace {

using dos::internal::steady_now_us;

SDL_Window *window = nullptr;
Display *x_display = nullptr;  // the X server's connection, when the window is on X
int x_connection = -1;         // its socket, which has input when the server has events for us
bool display_lost = false;     // from then on nothing may call into the display's connection

// Why SDL failed, never empty: an empty reason would read as success.
std::string sdl_failure() {
    const char *error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error
                                              : dos::translated("no screen could be opened");
}

void destroy_window() {
    if (display_lost) return;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    x_display = nullptr;
    x_connection = -1;
    forget_full_screen();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// When the X server goes away (a session logged out, a remote desktop dropped), Xlib calls
// this and ends the process itself once it returns; and any call into the dead connection,
// closing the window included, would hang. So the program ends here, as for a closed window,
// with the status of a display that cannot be opened, and the window is left alone.
int on_display_gone(Display *) {
    display_lost = true;
    window = nullptr;
    std::fputs(dos::translated("window backend: the display went away\n"), stderr);
    dos::internal::end_from_outside(verdanto_backend.status_when_unable_to_open);
}

// The video drivers of the displays that the session names: only drivers that show a window
// (without a display the offscreen and dummy drivers would run the program where no one sees
// it), and none whose library would complain on the terminal of a display that is not there.
// SDL_VIDEODRIVER still chooses any.
std::string display_drivers() {
    std::string drivers;
    for (const auto &[variable, driver] :
         {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        const char *value = std::getenv(variable);
        if (value && *value) drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return drivers;
}

// Xlib reads its table of compose sequences (dead keys) as SDL opens the input method, in the
// locale that the environment names: for a UTF-8 locale a table of thousands of lines, read a
// character at a time, a good part of the window's start. Every character that a program here
// can take (code page 437's that a dead key composes) is in the C locale's table (Latin-1's),
// which is read instead: the environment names the C locale while SDL starts.
class c_locale_while_starting {
public:
    c_locale_while_starting() {
        if (const char *all = std::getenv("LC_ALL")) before_ = all, had_ = true;
        setenv("LC_ALL", "C", 1);
    }
    ~c_locale_while_starting() {
        if (had_)
            setenv("LC_ALL", before_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
    c_locale_while_starting(const c_locale_while_starting &) = delete;
    c_locale_while_starting &operator=(const c_locale_while_starting &) = delete;

private:
    std::string before_;
    bool had_ = false;
};

// Opens the window for a picture mode_width pixels wide.
std::string open_window(int mode_width) {
    if (window) return {};
    const std::string drivers = display_drivers();
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if (drivers.empty() && !(chosen && *chosen))
        return dos::translated("there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the run-time handles Ctrl-C itself
    // The window's own surface, never one that a renderer (OpenGL) stands behind.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The desktop's screen saver and lock keep working while a pupil has left the program
    // waiting, as for any other program; holding them off would also need the desktop bus.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The window never changes the display's mode, so SDL need not ask the X server for its
    // outputs and modes at start (the desktop's size still comes from the core protocol and
    // Xinerama): a round of requests that a real server may answer only after probing its
    // monitors.
    SDL_SetHint(SDL_HINT_VIDEO_X11_XRANDR, "0");
    // SDL connects to the desktop bus as it starts (for input methods and the screen saver). A
    // session that has no bus (a bare X server) gets none started for it: the bus library would
    // start a daemon of its own for the display, which stays behind once the program ends.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    {
        const c_locale_while_starting c_locale;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdl_failure();
    }
    window_size size = picture_of_mode(mode_width);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = window_for_desktop(mode_width, usable.w, usable.h);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        dos::display::set_frame_interval(1000000 / static_cast<uint64_t>(mode.refresh_rate));
    // The title names the program, so that the editions can be told apart on the task bar,
    // after the name that the menu entries and the tests look for.
    const std::string title = "VERDANTO " + dos::internal::program_name();
    window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::string why = sdl_failure();
        destroy_window();
        return why;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        x_display = info.info.x11.display;
        x_connection = ConnectionNumber(x_display);
        // Set once SDL has set up the display: the handler is the process's, for every
        // connection.
        XSetIOErrorHandler(on_display_gone);
    }
    surface_lost();
    SDL_StartTextInput();
    return {};
}

// A graphics program's window opens with graphics; a text program shows its text screen from
// the start.
std::string open(dos::program_kind kind) {
    if (kind == dos::program_kind::text)
        return open_window(dos::display::text_screen_picture().width);
    return {};
}

std::string open_screen(int mode_width, int) { return open_window(mode_width); }

void close_screen() { destroy_window(); }

void render(const dos::display::picture &shown) { present_on_surface(window, shown); }

// Shows what the display shows when the frame gate lets it through; returns when a pending
// frame may be shown, 0 when none is pending.
uint64_t present_if_due() { return window ? dos::display::present_when_due(render) : 0; }

// The screen as a PNG at the picture's 4:3 aspect.
void save_screenshot() {
    const dos::display::picture shown = dos::display::now();
    if (shown.shows == dos::display::content::nothing) return;
    char name[64];
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    std::strftime(name, sizeof name, "verdanto-%Y%m%d-%H%M%S.png", &parts);
    gfx::save_indexed_png(name, shown.pixels, shown.width, shown.height, shown.colours, shown.width,
                          shown.width * 3 / 4);
}

void key_down(const SDL_KeyboardEvent &e) {
    const SDL_Keycode key = e.keysym.sym;
    const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Two keys belong to the window and never reach the program.
    if (enter && (e.keysym.mod & KMOD_ALT)) {
        if (!e.repeat) toggle_full_screen(window);
        return;
    }
    if (key == SDLK_PRINTSCREEN) {
        if (!e.repeat) save_screenshot();
        return;
    }
    press_program_key(e);
}

void window_event(const SDL_WindowEvent &e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: dos::internal::end_from_outside(0);
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        surface_lost();
        dos::display::redraw();
        break;
    default: break;
    }
}

void dispatch(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: dos::internal::end_from_outside(0);
    case SDL_WINDOWEVENT: window_event(e.window); break;
    case SDL_KEYDOWN: key_down(e.key); break;
    case SDL_TEXTINPUT: press_typed_text(e.text.text); break;
    default: break;
    }
}

// Asking the X server for events costs a few system calls, so a program that polls in a tight
// loop asks at most once a millisecond.
constexpr uint64_t events_interval_us = 1000;
uint64_t events_handled_us = 0;

// Takes what the X server has sent in one go, and handles it.
void handle_events() {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) dispatch(e);
    events_handled_us = steady_now_us();
}

// Events already taken off the socket: by SDL (its own queue), or by Xlib while it waited for
// the answer to a request (a frame's).
bool events_taken() {
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) ||
           (x_display && XEventsQueued(x_display, QueuedAlready) > 0);
}

// Whether the X server has sent anything (or there is no socket to ask): a look at the socket
// costs one system call, taking the events a few.
bool x_has_sent() {
    if (x_connection < 0 || events_taken()) return true;
    pollfd socket = {x_connection, POLLIN, 0};
    return poll(&socket, 1, 0) > 0;
}

// Milliseconds from now until a time, rounded up (waking before the time would only spin until
// it comes); -1 for no bound.
int wait_ms(uint64_t until_us, uint64_t now_us) {
    if (until_us == dos::until_input) return -1;
    return static_cast<int>(std::min<uint64_t>((until_us - now_us + 999) / 1000, INT32_MAX));
}

// A display other than X gives no socket to watch: its waits are bounded, so that a signal
// still ends them soon.
constexpr int other_display_wait_ms = 250;

// Sleeps until the display has events, a signal comes, or the time is up, then handles the
// events; nothing is asked of the X server when it has sent nothing. Events that SDL or Xlib
// already took off the socket are handled at once.
void wait_for_events(uint64_t until_us, uint64_t now_us) {
    if (events_taken()) return handle_events();
    const int ms = wait_ms(until_us, now_us);
    if (x_connection < 0) {
        SDL_Event e;
        const int bounded = ms < 0 ? other_display_wait_ms : std::min(ms, other_display_wait_ms);
        if (SDL_WaitEventTimeout(&e, bounded)) dispatch(e);
        return handle_events();
    }
    pollfd watched[2] = {{x_connection, POLLIN, 0}, {dos::internal::signal_wake_fd(), POLLIN, 0}};
    poll(watched, watched[1].fd >= 0 ? 2 : 1, ms);
    if (watched[0].revents != 0) handle_events();
}

// Before graphics opens and after it closes there is no window: only the time or a signal can
// end the sleep.
void sleep_without_window(uint64_t until_us) {
    const uint64_t now = steady_now_us();
    if (until_us <= now) return;
    pollfd wake = {dos::internal::signal_wake_fd(), POLLIN, 0};
    poll(&wake, wake.fd >= 0 ? 1 : 0, wait_ms(until_us, now));
}

void pump(dos::pump_kind kind, uint64_t sleep_until_us) {
    if (!window) return sleep_without_window(sleep_until_us);
    uint64_t now = steady_now_us();
    // A pump that sleeps takes its events from the wait below.
    const bool sleeps = sleep_until_us > now;
    if (!sleeps && now - events_handled_us >= events_interval_us) {
        if (x_has_sent()) handle_events();
        events_handled_us = now;
    }
    const uint64_t frame_due = present_if_due();
    if (kind == dos::pump_kind::key_wait && !dos::internal::key_buffer_empty()) return;
    now = steady_now_us();
    uint64_t until = frame_due ? std::min(frame_due, sleep_until_us) : sleep_until_us;
    if (const uint64_t rest = window_audio_rest(now)) until = std::min(until, rest);
    if (until <= now) return;
    wait_for_events(until, now);
    present_if_due();
}

void close() {
    window_audio_close();
    destroy_window();
    if (display_lost) return;
    SDL_Quit();  // also lets go of what SDL took from the desktop bus
}

}  // namespace
}  // namespace platform

// A mode change needs nothing of the window: the display asks for a redraw itself.
const dos::backend verdanto_backend = {
    .name = "window",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = platform::open,
    .pump = platform::pump,
    .now_us = dos::internal::steady_now_us,
    .close = platform::close,
    .open_screen = platform::open_screen,
    .close_screen = platform::close_screen,
    .tone = platform::window_audio_tone,
    .bell = platform::window_audio_bell,
    .show_fatal = platform::show_fatal_dialog,
    .show_notice = platform::show_notice_dialog,
};
