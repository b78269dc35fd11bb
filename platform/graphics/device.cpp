// Start-up, modes and shut-down: initgraph with detection, setgraphmode, closegraph, the
// error state, and the framebuffer that the backends read.
#include <string>

#include "platform/graphics/adapters.h"
#include "platform/graphics/core_state.h"
#include "platform/graphics/framebuffer.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/internal.h"

namespace gfx {
namespace {

// The hooks start out null and each call below tests for that, so without a backend the core still
// draws, into its pixel buffer alone.
display_hooks hooks{};
std::string failure_detail;  // why the last start-up failed, for grapherrormsg

// Leaves the open flag, mode and pixels alone, so a failed initgraph over an open screen keeps the
// earlier picture. A caller that retries must set its driver variable again, because the code
// written there would be read as a driver number.
void fail(int code, int *graphdriver, std::string detail) {
    core::state().error = code;
    failure_detail = std::move(detail);
    // As the classic library did, the driver variable receives the error code.
    if (graphdriver != nullptr) *graphdriver = code;
}

// The driver and mode must already have passed find_mode: its result is dereferenced here without
// a test.
void enter_mode(int driver, int mode) {
    core::device_state &s = core::state();
    s.driver = driver;
    s.mode = mode;
    s.info = *core::find_mode(driver, mode);
    // One byte per pixel, row after row, all set to colour 0: 640 x 480 gives 307200 bytes. The
    // buffer may move, so pointers taken from it earlier go stale.
    s.pixels.assign(static_cast<size_t>(s.info.width) * static_cast<size_t>(s.info.height), 0);
    s.open = true;
    // Must follow the assignment of info, since the start values depend on the current mode.
    core::reset_settings();
    detail::touch();
}

}  // namespace

core::device_state &core::state() {
    static device_state s;
    return s;
}

void set_display_hooks(const display_hooks &h) { hooks = h; }

void initgraph(int *graphdriver, int *graphmode,
               const char * /*pathtodriver: no driver files here*/) {
    core::device_state &s = core::state();
    s.error = grOk;
    failure_detail.clear();

    // A null driver pointer means detection; the caller's mode is then not read, only written at
    // the end.
    int driver = graphdriver != nullptr ? *graphdriver : DETECT;
    int mode = 0;
    if (driver == DETECT) {
        driver = core::adapter_from_environment();
        if (driver == 0) {
            fail(grNotDetected, graphdriver,
                 "VERDANTO_ADAPTER names no adapter we know; use vga, cga, mcga, ega, ega64, "
                 "egamono, ibm8514, herc, att400 or pc3270");
            return;
        }
        mode = core::detected_mode(driver);
    } else {
        if (!core::known_driver(driver)) {
            fail(grInvalidDriver, graphdriver, "");
            return;
        }
        // Without a mode pointer mode 0 is tried, which not every driver has: egamono offers only
        // mode 3, so it ends in grInvalidMode.
        mode = graphmode != nullptr ? *graphmode : 0;
        if (core::find_mode(driver, mode) == nullptr) {
            fail(grInvalidMode, graphdriver, "");
            return;
        }
    }

    const core::mode_info &m = *core::find_mode(driver, mode);
    if (s.open) {
        if (hooks.mode_changed != nullptr) hooks.mode_changed(m.width, m.height);
    } else if (hooks.open_screen != nullptr) {
        // Asked before any state changes, so that a refused screen leaves the core closed. An
        // empty string means success.
        std::string why = hooks.open_screen(m.width, m.height);
        if (!why.empty()) {
            fail(grNotDetected, graphdriver, std::move(why));
            return;
        }
    }
    enter_mode(driver, mode);
    if (graphdriver != nullptr) *graphdriver = driver;
    if (graphmode != nullptr) *graphmode = mode;
}

// Reading the error clears it: a second call in a row returns grOk.
int graphresult() {
    core::device_state &s = core::state();
    int code = s.error;
    s.error = grOk;
    return code;
}

const char *grapherrormsg(int errorcode) {
    switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "Graphics not initialized (use initgraph)";
    case grNotDetected:
        if (!failure_detail.empty()) {
            // Static, so the returned pointer outlives the call; the next message with a detail
            // overwrites it.
            static std::string text;
            text = "Graphics hardware not detected (" + failure_detail + ")";
            return text.c_str();
        }
        return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grNoScanMem: return "Out of memory in scan fill";
    case grNoFloodMem: return "Out of memory in flood fill";
    case grFontNotFound: return "Font file not found";
    case grNoFontMem: return "Not enough memory to load font";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    case grError: return "Graphics error";
    case grIOerror: return "Graphics I/O error";
    case grInvalidFont: return "Invalid font file";
    case grInvalidFontNum: return "Invalid font number";
    case grInvalidDeviceNum: return "Invalid device number";
    case grInvalidPrinterInit: return "Invalid printer initialize";
    case grPrinterNotLinked: return "Printer module not linked";
    case grInvalidVersion: return "Invalid file version number";
    default: return "Unknown graphics error";
    }
}

// An unknown mode leaves the current one and its picture in place. A valid one, even the mode
// already set, clears the screen and resets the settings.
void setgraphmode(int mode) {
    core::device_state &s = core::state();
    if (!s.open) {
        s.error = grNoInitGraph;
        return;
    }
    const core::mode_info *m = core::find_mode(s.driver, mode);
    if (m == nullptr) {
        s.error = grInvalidMode;
        return;
    }
    enter_mode(s.driver, mode);
    if (hooks.mode_changed != nullptr) hooks.mode_changed(m->width, m->height);
}

int getgraphmode() { return core::state().mode; }

void closegraph() {
    core::device_state &s = core::state();
    if (!s.open) return;
    if (hooks.close_screen != nullptr) hooks.close_screen();
    s.open = false;
    s.pixels.clear();
    s.pixels.shrink_to_fit();
    // With zero sizes getmaxx and getmaxy return -1, and the viewport from 0 to -1 is empty. The
    // colour count, driver and mode keep their last values.
    s.info.width = s.info.height = 0;
    s.vp_left = s.vp_top = 0;
    s.vp_right = s.vp_bottom = -1;
    detail::touch();
}

int getmaxx() { return core::state().info.width - 1; }
int getmaxy() { return core::state().info.height - 1; }
// Also the mask in reduce_colour, which works because the counts are powers of two: with 4 colours
// the mask is 3, so colour 14 becomes 2.
int getmaxcolor() { return core::state().info.colours - 1; }

void detail::touch() { ++core::state().generation; }
int detail::device_width() { return core::state().info.width; }
int detail::device_height() { return core::state().info.height; }

// The view borrows the pixels: its pointer holds only until the next mode change or closegraph, so
// fetch a new view after either.
framebuffer_view framebuffer() {
    const core::device_state &s = core::state();
    return {s.open, s.info.width, s.info.height, s.pixels.data(), s.generation};
}

}  // namespace gfx
