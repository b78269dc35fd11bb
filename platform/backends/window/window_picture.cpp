#include "platform/backends/window/window_picture.h"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {

// Room left on the desktop for the window's frame and title bar.
constexpr int frame_room_x = 40;
constexpr int frame_room_y = 60;

// A texture kept from frame to frame while its size does not change.
struct kept_texture {
    SDL_Texture *texture = nullptr;
    int width = 0, height = 0;

    bool fit(SDL_Renderer *renderer, int w, int h, int access, SDL_ScaleMode scale) {
        if (texture && width == w && height == h) return true;
        release();
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, w, h);
        if (!texture) return false;
        SDL_SetTextureScaleMode(texture, scale);
        width = w;
        height = h;
        return true;
    }
    void release() {
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
        width = height = 0;
    }
};

kept_texture mode_pixels;  // the framebuffer in colours, one texel a pixel
kept_texture enlarged;     // the same, each pixel a whole block

void upload(const dos::display::picture &shown) {
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | shown.colours[i & 0x0F];
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(mode_pixels.texture, nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < shown.height; ++y) {
        uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(pixels) + y * pitch);
        const uint8_t *source = shown.pixels + static_cast<std::size_t>(y) * shown.width;
        for (int x = 0; x < shown.width; ++x) row[x] = colours[source[x]];
    }
    SDL_UnlockTexture(mode_pixels.texture);
}

}  // namespace

window_size picture_of_mode(int mode_width) { return {mode_width, mode_width * 3 / 4}; }

window_size window_for_desktop(int mode_width, int usable_width, int usable_height) {
    const window_size picture = picture_of_mode(mode_width);
    int factor = std::min((usable_width - frame_room_x) / picture.width,
                          (usable_height - frame_room_y) / picture.height);
    factor = std::max(factor, 1);
    return {picture.width * factor, picture.height * factor};
}

window_size whole_factors(int mode_width, int mode_height, int picture_width, int picture_height) {
    return {std::max(1, picture_width / mode_width), std::max(1, picture_height / mode_height)};
}

bool draw_picture(SDL_Renderer *renderer, const dos::display::picture &screen,
                  const SDL_Rect &picture) {
    if (!mode_pixels.fit(renderer, screen.width, screen.height, SDL_TEXTUREACCESS_STREAMING,
                         SDL_ScaleModeNearest))
        return false;
    upload(screen);
    const window_size factor = whole_factors(screen.width, screen.height, picture.w, picture.h);
    const bool whole =
        picture.w == screen.width * factor.width && picture.h == screen.height * factor.height;
    // At a whole multiple nearest pixels are the whole answer; with no whole factor to apply
    // the mode's pixels are filtered straight to the picture. Only a picture with both needs
    // the enlarged copy between, a pass more per frame.
    SDL_Texture *shown = mode_pixels.texture;
    SDL_SetTextureScaleMode(shown, whole ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (!whole && (factor.width > 1 || factor.height > 1) && SDL_RenderTargetSupported(renderer) &&
        enlarged.fit(renderer, screen.width * factor.width, screen.height * factor.height,
                     SDL_TEXTUREACCESS_TARGET, SDL_ScaleModeLinear) &&
        SDL_SetRenderTarget(renderer, enlarged.texture) == 0) {
        SDL_SetTextureScaleMode(shown, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, shown, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        shown = enlarged.texture;
    }
    SDL_RenderClear(renderer);
    return SDL_RenderCopy(renderer, shown, nullptr, &picture) == 0;
}

void release_picture() {
    enlarged.release();
    mode_pixels.release();
}

}  // namespace platform
