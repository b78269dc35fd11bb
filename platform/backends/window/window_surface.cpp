/*
 * Keeps a copy of the frame last drawn and compares each new one with it. When the size, mode,
 * colours or border differ, or the copy is marked lost, the layout is computed anew and the whole
 * window drawn; otherwise only the bands whose pixels changed are scaled. Scaling writes straight
 * into the surface where its format allows, else into a buffer that is converted box by box. The
 * boxes drawn are gathered and sent in one call at the end.
 */
#include "platform/backends/window/window_surface.h"

#include <algorithm>
#include <vector>

#include "platform/backends/window/window_picture.h"

namespace platform {
namespace {

using dos::display::box;

// What the window shows: the mode's pixels and colours last drawn, where, and at what size.
struct shown_state {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    uint32_t colours[16] = {};
    uint32_t border = 0;
    int window_width = 0, window_height = 0;
    picture_layout layout;
    // Starts true, so that the first frame is drawn whole before there is a copy to compare it
    // with.
    bool lost = true;
    // The window's pixels as 0xRRGGBB, for a surface of another pixel format.
    std::vector<uint32_t> converted;
    // This frame's changed boxes of the mode, and the boxes of the window drawn from them.
    std::vector<box> changes;
    std::vector<SDL_Rect> rects;
};
shown_state shown;

// Compares everything but the pixels. A change of colours or border leaves the pixel bytes as they
// were, so the comparison by bands would miss it. Equal mode sizes also mean that the stored copy
// has as many pixels as the new frame.
bool same_picture(const dos::display::picture &p, const SDL_Surface *s) {
    return !shown.lost && s->w == shown.window_width && s->h == shown.window_height &&
           p.width == shown.width && p.height == shown.height && p.border == shown.border &&
           std::equal(p.colours, p.colours + 16, shown.colours);
}

// A surface whose pixels are 32-bit 0xRRGGBB (with or without alpha) is drawn into directly.
bool holds_rgb(const SDL_Surface *s) {
    const SDL_PixelFormat *f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0x00FF00 &&
           f->Bmask == 0x0000FF;
}

// The border around the picture: the four bands of the window outside it.
void fill_border(const rgb_pixels &window, const box &picture, uint32_t rgb) {
    // The top and bottom bands take the full width and the side bands only the picture's height,
    // so no corner is filled twice. In a 1000 by 600 window the picture is 800 by 600: the first
    // two bands are empty and the sides are 100 wide each.
    fill_box(window, {0, 0, window.width, picture.top}, rgb);
    fill_box(window, {0, picture.bottom, window.width, window.height}, rgb);
    fill_box(window, {0, picture.top, picture.left, picture.bottom}, rgb);
    fill_box(window, {picture.right, picture.top, window.width, picture.bottom}, rgb);
}

}  // namespace

void surface_lost() { shown.lost = true; }

void present_on_surface(SDL_Window *window, const dos::display::picture &p) {
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface || surface->w <= 0 || surface->h <= 0) return;
    // Decided before the stored state is overwritten below, since afterwards the two would match.
    const bool whole = !same_picture(p, surface);
    if (whole) {
        shown.width = p.width;
        shown.height = p.height;
        shown.border = p.border;
        std::copy(p.colours, p.colours + 16, shown.colours);
        shown.window_width = surface->w;
        shown.window_height = surface->h;
        shown.layout = layout_picture(p.width, p.height, surface->w, surface->h);
        shown.pixels.assign(p.pixels, p.pixels + static_cast<std::size_t>(p.width) * p.height);
        shown.lost = false;
        shown.changes.assign(1, {0, 0, p.width, p.height});
    } else {
        dos::display::changed_bands(p.pixels, shown.pixels.data(), p.width, p.height,
                                    shown.changes);
        if (shown.changes.empty()) return;
        // Only the changed boxes are copied, to bring the stored frame level with the new one for
        // the next comparison.
        for (const box &c : shown.changes)
            for (int y = c.top; y < c.bottom; ++y)
                std::copy(p.pixels + y * p.width + c.left, p.pixels + y * p.width + c.right,
                          shown.pixels.data() + y * p.width + c.left);
    }

    const bool direct = holds_rgb(surface);
    const bool locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0) return;
    if (!direct) shown.converted.resize(static_cast<std::size_t>(surface->w) * surface->h);
    // The surface gives its pitch in bytes, while rgb_pixels counts it in pixels of four bytes.
    const rgb_pixels target =
        direct ? rgb_pixels{static_cast<uint32_t *>(surface->pixels), surface->pitch / 4,
                            surface->w, surface->h}
               : rgb_pixels{shown.converted.data(), surface->w, surface->w, surface->h};
    if (whole) fill_border(target, shown.layout.in_window, p.border & 0xFFFFFF);
    shown.rects.clear();
    for (const box &c : shown.changes) {
        box drawn = draw_scaled(shown.layout, p, c, target);
        // The single box of a whole frame covers just the picture, so it is widened to the window;
        // otherwise the border would be neither converted nor sent.
        if (whole) drawn = {0, 0, surface->w, surface->h};
        if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) continue;
        if (!direct) {
            // In bytes of the surface's own format: with a pitch of 1600 and 2 bytes a pixel, top
            // 10 and left 20 give 16040.
            const int offset =
                drawn.top * surface->pitch + drawn.left * surface->format->BytesPerPixel;
            SDL_ConvertPixels(drawn.right - drawn.left, drawn.bottom - drawn.top,
                              SDL_PIXELFORMAT_RGB888,
                              shown.converted.data() + drawn.top * surface->w + drawn.left,
                              surface->w * 4, surface->format->format,
                              static_cast<uint8_t *>(surface->pixels) + offset, surface->pitch);
        }
        shown.rects.push_back(
            {drawn.left, drawn.top, drawn.right - drawn.left, drawn.bottom - drawn.top});
    }
    if (locked) SDL_UnlockSurface(surface);
    if (shown.rects.empty()) return;
    SDL_UpdateWindowSurfaceRects(window, shown.rects.data(), static_cast<int>(shown.rects.size()));
}

}  // namespace platform
