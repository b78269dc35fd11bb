// Picture drawing over arbitrary picture bytes, on every adapter. An input is: one settings
// byte (bits 0-3 the adapter, bits 4-7 the resolution class and CGA mode), the logical x and y
// of the picture's corner as two little-endian 16-bit values, then the picture file's bytes.
// However the runs are laid out, no pixel outside the picture's 66 x 34 cells may change.
#include <cstdint>
#include <cstring>

#include "fuzz/support.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "toolkit/pages/picture.h"

namespace {

void require_nothing_drawn_outside(const picture_placement &p) {
    const int right = p.left + picture_width * p.scale_x - 1;
    const int bottom = p.top + picture_height * p.scale_y - 1;
    const gfx::framebuffer_view screen = gfx::framebuffer();
    for (int y = 0; y < screen.height; ++y) {
        const uint8_t *row = screen.pixels + static_cast<std::size_t>(y) * screen.width;
        for (int x = 0; x < screen.width; ++x) {
            if (row[x] != 0 && (x < p.left || x > right || y < p.top || y > bottom))
                __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size < 5) return 0;
    const uint8_t settings = data[0];
    const auto x = static_cast<int16_t>(data[1] | (data[2] << 8));
    const auto y = static_cast<int16_t>(data[3] | (data[4] << 8));
    fuzz::start_headless(dos::program_kind::graphics, "");
    fuzz::open_adapter(settings & 0x0F, static_cast<uint8_t>(settings >> 4));
    fuzz::write_file("FUZZ.IMG", data + 5, size - 5);
    gfx::cleardevice();
    draw_picture("FUZZ.IMG", x, y);
    require_nothing_drawn_outside(place_picture_at(x, y));
    fuzz::finish_input();
    return 0;
}
