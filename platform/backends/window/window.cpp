// The window backend: what the display shows, in an SDL window at a 4:3 picture aspect
// whatever the mode; keys from the window; the speaker as a square wave on the sound card.
#include <SDL.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include "platform/backends/desktop/desktop_dialog.h"
#include "platform/backends/window/window_audio.h"
#include "platform/backends/window/window_picture.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"
#include "platform/graphics/framebuffer.h"

namespace platform {
namespace {

using dos::internal::steady_now_us;

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;

// Why SDL failed, never empty: an empty reason would read as success.
std::string sdl_failure() {
    const char *error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "no screen could be opened";
}

std::string open(dos::program_kind kind) {
    if (kind != dos::program_kind::graphics)
        return "the window shows graphics programs; text programs use the terminal";
    return {};
}

bool display_lost = false;  // from then on nothing may call into the display's connection

void destroy_window() {
    if (display_lost) return;
    release_picture();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    renderer = nullptr;
    window = nullptr;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// When the X server goes away (a session logged out, a remote desktop dropped), Xlib calls
// this and ends the process itself once it returns; and any call into the dead connection,
// closing the window included, would hang. So the program ends here, as for a closed window,
// with the status of a display that cannot be opened, and the window is left alone.
int on_display_gone(Display *) {
    display_lost = true;
    window = nullptr;
    renderer = nullptr;
    std::fputs("window backend: the display went away\n", stderr);
    dos::internal::end_from_outside(window_backend.status_when_unable_to_open);
}

std::string open_screen(int mode_width, int) {
    if (window) return {};
    // Only drivers that show a window: without a display the offscreen and dummy drivers would
    // run the program where no one sees it. SDL_VIDEODRIVER still chooses any.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the run-time handles Ctrl-C itself
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return sdl_failure();
    window_size size = picture_of_mode(mode_width);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        size = window_for_desktop(mode_width, usable.w, usable.h);
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        dos::display::set_frame_interval(1000000 / static_cast<uint64_t>(mode.refresh_rate));
    // Hidden until the renderer is made: a renderer may replace the window system's window by
    // one of its own kind, and only that one should ever be seen (or closed) by the user.
    // The title names the program, so that the editions can be told apart on the task bar,
    // after the name that the menu entries and the tests look for.
    const std::string title = "VERDANTO " + dos::internal::program_name();
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              size.width, size.height,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (window) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!window || !renderer) {
        std::string why = sdl_failure();
        destroy_window();
        return why;
    }
    // Set once SDL has set up the display: the handler is the process's, for every connection.
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) XSetIOErrorHandler(on_display_gone);
    SDL_ShowWindow(window);
    SDL_StartTextInput();
    return {};
}

void close_screen() { destroy_window(); }

// The picture at 4:3, as large as the window allows, centred.
SDL_Rect picture_rect() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    int pw = std::min(w, h * 4 / 3);
    int ph = pw * 3 / 4;
    return {(w - pw) / 2, (h - ph) / 2, pw, ph};
}

// The picture with the border colour around it, as a monitor showed it.
void render(const dos::display::picture &shown) {
    const uint32_t rgb = shown.border;
    SDL_SetRenderDrawColor(renderer, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255);
    draw_picture(renderer, shown, picture_rect());
    SDL_RenderPresent(renderer);
}

// Shows what the display shows when the frame gate lets it through; returns when a pending
// frame may be shown, 0 when none is pending.
uint64_t present_if_due() { return window ? dos::display::present_when_due(render) : 0; }

// A key for the program.
void push(uint16_t code) { dos::internal::press_key(code); }

// The screen as a PNG at the picture's 4:3 aspect.
void save_screenshot() {
    const dos::display::picture shown = dos::display::now();
    if (shown.shows != dos::display::content::graphics) return;
    char name[64];
    std::time_t t = std::time(nullptr);
    std::tm parts{};
    localtime_r(&t, &parts);
    std::strftime(name, sizeof name, "verdanto-%Y%m%d-%H%M%S.png", &parts);
    gfx::save_indexed_png(name, shown.pixels, shown.width, shown.height, shown.colours, shown.width,
                          shown.width * 3 / 4);
}

int extended_scan(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP: return dos::SCAN_UP;
    case SDLK_DOWN: return dos::SCAN_DOWN;
    case SDLK_LEFT: return dos::SCAN_LEFT;
    case SDLK_RIGHT: return dos::SCAN_RIGHT;
    case SDLK_HOME: return dos::SCAN_HOME;
    case SDLK_END: return dos::SCAN_END;
    case SDLK_PAGEUP: return dos::SCAN_PGUP;
    case SDLK_PAGEDOWN: return dos::SCAN_PGDN;
    case SDLK_INSERT: return dos::SCAN_INS;
    case SDLK_DELETE: return dos::SCAN_DEL;
    default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return dos::SCAN_F1 + (key - SDLK_F1);
    return 0;
}

// The keypad as the PC's BIOS gave it, one key a press: with Num Lock on, the digit or the full
// stop with the key's own scan code; with it off, the navigation key of that scan code (the 5
// has none).
struct keypad_key {
    SDL_Keycode key;
    int scan;
    char character;
};
constexpr int keypad_5_scan = 0x4C;
constexpr keypad_key keypad[] = {
    {SDLK_KP_7, dos::SCAN_HOME, '7'},     {SDLK_KP_8, dos::SCAN_UP, '8'},
    {SDLK_KP_9, dos::SCAN_PGUP, '9'},     {SDLK_KP_4, dos::SCAN_LEFT, '4'},
    {SDLK_KP_5, keypad_5_scan, '5'},      {SDLK_KP_6, dos::SCAN_RIGHT, '6'},
    {SDLK_KP_1, dos::SCAN_END, '1'},      {SDLK_KP_2, dos::SCAN_DOWN, '2'},
    {SDLK_KP_3, dos::SCAN_PGDN, '3'},     {SDLK_KP_0, dos::SCAN_INS, '0'},
    {SDLK_KP_PERIOD, dos::SCAN_DEL, '.'},
};

// X sends a keypad key's digit again as text after the key itself; that text is no key.
bool keypad_text_follows = false;

bool keypad_pressed(const SDL_KeyboardEvent &e) {
    for (const keypad_key &k : keypad) {
        if (k.key != e.keysym.sym) continue;
        keypad_text_follows = true;
        if (e.keysym.mod & KMOD_NUM)
            push(static_cast<uint16_t>(k.scan << 8 | k.character));
        else if (k.scan != keypad_5_scan)
            push(dos::internal::extended_key(k.scan));
        return true;
    }
    return false;
}

void key_down(const SDL_KeyboardEvent &e) {
    keypad_text_follows = false;
    SDL_Keycode key = e.keysym.sym;
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    // Two keys belong to the window and never reach the program.
    if (enter && (e.keysym.mod & KMOD_ALT)) {
        if (e.repeat) return;
        bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        dos::display::redraw();
        return;
    }
    if (key == SDLK_PRINTSCREEN) {
        if (!e.repeat) save_screenshot();
        return;
    }
    if (enter) return push(dos::internal::code_of_character(dos::KEY_ENTER));
    if (key == SDLK_BACKSPACE) return push(dos::internal::code_of_character(dos::KEY_BACKSPACE));
    if (key == SDLK_ESCAPE) return push(dos::internal::code_of_character(dos::KEY_ESCAPE));
    if (key == SDLK_TAB) return push(dos::internal::code_of_character(dos::KEY_TAB));
    if (keypad_pressed(e)) return;
    if (int scan = extended_scan(key)) push(dos::internal::extended_key(scan));
}

void text_input(const char *text) {
    if (keypad_text_follows) {
        keypad_text_follows = false;
        return;
    }
    for (uint16_t code : dos::internal::keys_of_typed_text(text))
        if (code != 0) push(code);
}

void dispatch(const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: dos::internal::end_from_outside(0);
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) dos::internal::end_from_outside(0);
        dos::display::redraw();
        break;
    case SDL_KEYDOWN: key_down(e.key); break;
    case SDL_TEXTINPUT: text_input(e.text.text); break;
    default: break;
    }
}

// Asking the X server for events costs a few system calls, so a program that polls in a tight
// loop asks at most once a millisecond.
constexpr uint64_t events_interval_us = 1000;
uint64_t events_handled_us = 0;

void handle_events() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) dispatch(e);
    events_handled_us = steady_now_us();
}

void pump(dos::pump_kind, uint64_t sleep_until_us) {
    uint64_t now = steady_now_us();
    if (!window) {
        if (sleep_until_us > now)
            std::this_thread::sleep_for(std::chrono::microseconds(sleep_until_us - now));
        return;
    }
    // A pump that sleeps takes its events from the wait below.
    bool sleeps = sleep_until_us > now;
    if (!sleeps && now - events_handled_us >= events_interval_us) handle_events();
    uint64_t frame_due = present_if_due();
    now = steady_now_us();
    uint64_t until = frame_due ? std::min(frame_due, sleep_until_us) : sleep_until_us;
    if (until <= now) return;
    // Rounded up: waking before the time would only spin until it comes.
    int ms = static_cast<int>((until - now + 999) / 1000);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {  // wakes early for input
        dispatch(e);
        handle_events();
    }
    events_handled_us = steady_now_us();
    present_if_due();
}

void close() {
    window_audio_close();
    destroy_window();
    if (display_lost) return;
    SDL_Quit();  // also lets go of what SDL took from the desktop bus
}

}  // namespace

// A mode change needs nothing of the window: the display asks for a redraw itself.
const dos::backend window_backend = {
    .name = "window",
    .virtual_calendar = false,
    .status_when_unable_to_open = 1,
    .open = open,
    .pump = pump,
    .now_us = steady_now_us,
    .close = close,
    .open_screen = open_screen,
    .close_screen = close_screen,
    .tone = window_audio_tone,
    .bell = window_audio_bell,
    .show_fatal = show_fatal_dialog,
    .show_notice = show_notice_dialog,
};

}  // namespace platform
