// Full-screen bar and floodfill, stroked text, and a memset of the framebuffer as the floor.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"

namespace {

// Sets the adapter variable before initgraph, since DETECT names no driver itself. Each benchmark
// calls this ahead of its timed loop and closegraph after it, so neither is measured.
void open_vga() {
    setenv("VERDANTO_ADAPTER", "vga", 1);
    int driver = gfx::DETECT, mode = 0;
    gfx::initgraph(&driver, &mode, " ");
}

void BM_memset_floor(benchmark::State &state) {
    open_vga();
    const gfx::framebuffer_view fb = gfx::framebuffer();
    auto *pixels = const_cast<uint8_t *>(fb.pixels);
    int colour = 0;
    for (auto _ : state) {
        // The mask keeps the colour in 0 to 15: a count of 16 writes 0. A pixel is one byte, so
        // width times height is the byte count.
        std::memset(pixels, ++colour & 15,
                    static_cast<size_t>(fb.width) * static_cast<size_t>(fb.height));
        // Together with the clobber below, makes the stores count as observed, so the compiler
        // cannot drop the memset.
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    gfx::closegraph();
}
BENCHMARK(BM_memset_floor);

void BM_bar_full_screen(benchmark::State &state) {
    open_vga();
    int colour = 0;
    for (auto _ : state) {
        gfx::setfillstyle(gfx::SOLID_FILL, ++colour & 15);
        // Corners are inclusive: 0 to 639 by 0 to 479 covers 640 x 480 pixels.
        gfx::bar(0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
    gfx::closegraph();
}
BENCHMARK(BM_bar_full_screen);

void BM_bar_full_screen_patterned(benchmark::State &state) {
    open_vga();
    for (auto _ : state) {
        gfx::setfillstyle(gfx::XHATCH_FILL, gfx::RED);
        gfx::bar(0, 0, 639, 479);
        benchmark::ClobberMemory();
    }
    gfx::closegraph();
}
BENCHMARK(BM_bar_full_screen_patterned);

void BM_floodfill_full_screen(benchmark::State &state) {
    open_vga();
    // Starting at 1 makes the first round fill with 2. Neither colour is the WHITE border, so
    // earlier fills never stop a later one.
    int colour = 1;
    for (auto _ : state) {
        // Alternate two colours so that every round fills the whole screen again.
        colour = colour == 1 ? 2 : 1;
        gfx::setfillstyle(gfx::SOLID_FILL, colour);
        gfx::floodfill(320, 240, gfx::WHITE);
        benchmark::ClobberMemory();
    }
    gfx::closegraph();
}
BENCHMARK(BM_floodfill_full_screen);

void BM_outtextxy_stroked_1000(benchmark::State &state) {
    open_vga();
    gfx::settextstyle(gfx::SMALL_FONT, gfx::HORIZ_DIR, 4);
    for (auto _ : state) {
        // Seven columns (x 10 to 490) and sixty rows (y 0 to 472); positions repeat after 420
        // strings, so later ones overdraw earlier ones.
        for (int i = 0; i < 1000; ++i)
            gfx::outtextxy(10 + (i % 7) * 80, (i % 60) * 8, "OPCOES VERDANTO 1234");
        benchmark::ClobberMemory();
    }
    gfx::closegraph();
}
BENCHMARK(BM_outtextxy_stroked_1000)->Unit(benchmark::kMillisecond);

}  // namespace
