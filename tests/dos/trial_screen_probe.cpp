// The trial screen in the window, for the picture tests: the metre scale with its ticks and
// labels, the two framed boxes and their texts, as a trial shows them before the first
// quantity. It writes the framebuffer's colours to frame.ppm (one pixel a mode pixel), so that
// a test can tell every one-pixel line, and ends at the first key.
#include <cstdio>
#include <string>

#include "platform/dos/dos.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "sim/screen.h"
#include "sim/trial_screen.h"

namespace {

// Written beside and then renamed, so that the test, which waits for the name, never reads a
// frame half written.
void save_frame(const char *path) {
    const gfx::framebuffer_view fb = gfx::framebuffer();
    const std::string part = std::string(path) + ".part";
    std::FILE *f = std::fopen(part.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", fb.width, fb.height);
    for (int i = 0; i < fb.width * fb.height; ++i) {
        const uint32_t rgb = gfx::display_rgb(fb.pixels[i] & 0x0F);
        const unsigned char bytes[3] = {static_cast<unsigned char>(rgb >> 16),
                                        static_cast<unsigned char>(rgb >> 8),
                                        static_cast<unsigned char>(rgb)};
        std::fwrite(bytes, 1, 3, f);
    }
    if (std::fclose(f) == 0) std::rename(part.c_str(), path);
}

}  // namespace

int main() {
    dos::platform_start(dos::program_kind::graphics);
    open_simulation_screen();
    gfx::settextstyle(gfx::DEFAULT_FONT, gfx::HORIZ_DIR, 2);  // as the identification box leaves it
    draw_scale_screen();
    save_frame("frame.ppm");
    dos::getch();
    dos::exit(0);
}
