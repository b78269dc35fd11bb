#include "platform/backends/window/window_full_screen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// Where the window was while it covers a screen with no window manager; none while it does not.
bool covering = false;
SDL_Rect before{};

// A window manager that follows the desktop's conventions names its own window on the root
// window; with none there, no one handles the request for the full screen.
bool has_window_manager(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display *display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *value = nullptr;
    const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                       XA_WINDOW, &type, &format, &count, &left, &value);
    const bool named = got == Success && type == XA_WINDOW && count == 1;
    if (value) XFree(value);
    return named;
}

void cover_screen(SDL_Window *window) {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
    SDL_GetWindowPosition(window, &before.x, &before.y);
    SDL_GetWindowSize(window, &before.w, &before.h);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
    covering = true;
}

void uncover_screen(SDL_Window *window) {
    SDL_SetWindowSize(window, before.w, before.h);
    SDL_SetWindowPosition(window, before.x, before.y);
    covering = false;
}

}  // namespace

void toggle_full_screen(SDL_Window *window) {
    if (covering) return uncover_screen(window);
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (full) {
        SDL_SetWindowFullscreen(window, 0);
    } else if (has_window_manager(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        cover_screen(window);
    }
}

void forget_full_screen() { covering = false; }

}  // namespace platform
