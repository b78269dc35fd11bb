#include "toolkit/pages/picture.h"

#include <algorithm>
#include <memory>
#include <new>

#include "platform/dos/dos.h"
#include "platform/graphics/graphics.h"
#include "toolkit/graphics/logical.h"

namespace {

// Reads at most picture_max_bytes of the file into block; the count read, or -1.
int read_picture_file(const char *name, unsigned char *block) {
    const char *path = dos::searchpath(name);
    if (path == nullptr) return -1;
    int handle = dos::open(path, dos::open_read_only | dos::open_binary);
    if (handle < 0) return -1;
    int got = dos::read(handle, block, static_cast<unsigned>(picture_max_bytes));
    dos::close(handle);
    return got;
}

unsigned read_u16(const unsigned char *at) {
    return static_cast<unsigned>(at[0]) | (static_cast<unsigned>(at[1]) << 8);
}

// One run segment on one row of picture pixels: scale_y device lines from x1 to x2.
void draw_segment(int x1, int x2, int row, int scale_y) {
    for (int j = 0; j < scale_y; ++j) gfx::line(x1, row + j, x2, row + j);
}

}  // namespace

picture_placement place_picture_at(int16_t x, int16_t y) {
    point corner{x, y};
    to_device_points(&corner, 1);
    int32_t max_x = device_max_x();
    int32_t max_y = device_max_y();
    picture_placement p{};
    p.scale_x = static_cast<int>((max_x + 159) / 319);
    p.scale_y = static_cast<int>((max_y + 99) / 199);
    p.left = corner.x;
    // Centres the integer-scaled picture in the height that 34 logical rows take.
    p.top = corner.y +
            static_cast<int>((max_y * picture_height / 199 - picture_height * p.scale_y) / 2);
    return p;
}

void draw_picture(const char *name, int16_t x, int16_t y) {
    std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[picture_max_bytes]);
    if (!block) return;
    int got = read_picture_file(name, block.get());
    if (got <= 0) return;
    auto run_count =
        (static_cast<std::size_t>(got) - std::min<std::size_t>(got, picture_header_bytes)) /
        picture_run_bytes;

    picture_placement p = place_picture_at(x, y);
    int right = p.left + picture_width * p.scale_x - 1;
    gfx::setlinestyle(gfx::SOLID_LINE, 0, gfx::NORM_WIDTH);
    gfx::setwritemode(gfx::COPY_PUT);

    const int32_t all = picture_pixels * p.scale_x;  // device pixels across all rows
    int cx = p.left;
    int row = p.top;
    int32_t drawn = 0;
    for (std::size_t k = 0; k < run_count && drawn < all; ++k) {
        const unsigned char *run = block.get() + picture_header_bytes + k * picture_run_bytes;
        gfx::setcolor(static_cast<int16_t>(read_u16(run)));
        int32_t n = static_cast<int32_t>(read_u16(run + 2)) * p.scale_x;
        // A run that claims more than the picture has left stops at its last pixel.
        if (n > all - drawn) n = all - drawn;
        while (cx + n - 1 > right) {
            draw_segment(cx, right, row, p.scale_y);
            drawn += right - cx + 1;
            n -= right - cx + 1;
            row += p.scale_y;
            cx = p.left;
        }
        // A zero-length run draws nothing (a line from x to x - 1 would draw two pixels).
        if (n > 0) {
            draw_segment(cx, cx + static_cast<int>(n) - 1, row, p.scale_y);
            cx += static_cast<int>(n);
            if (cx > right) {
                cx = p.left;
                row += p.scale_y;
            }
        }
        drawn += n;
    }
}
