// The calls of page_bridge.h, each a line of the page's own language.
#include "platform/backends/web/page_bridge.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, js_show, (const uint32_t *rgba, int width, int height, uint32_t border, int left,
                      int top, int right, int bottom), {
    verdanto.show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                  border, {left: left, top: top, right: right, bottom: bottom});
});
// The await suspends the program's stack through Asyncify, so js_wait returns only once the page's
// promise settles.
EM_ASYNC_JS(void, js_wait, (int ms, int for_key), { await verdanto.wait(ms, for_key); });
EM_JS(int, js_take_key, (), { return verdanto.takeKey(); });
EM_JS(void, js_tone, (unsigned hz), { verdanto.tone(hz); });
EM_JS(void, js_bell, (), { verdanto.bell(); });
EM_JS(void, js_started, (int text), { verdanto.started(text); });
EM_JS(void, js_waiting, (int blocked, int shown), { verdanto.waiting(blocked, shown); });
// Suspends likewise; whatever the promise yields is narrowed to 1 or 0, since the declared result
// is an int.
EM_ASYNC_JS(int, js_store_files, (), { return (await verdanto.storeFiles()) ? 1 : 0; });
// No await: the call is complete on return and needs no later callback from the page.
EM_JS(void, js_keep_files_now, (), { verdanto.keepFilesNow(); });
// clang-format on

}  // namespace

namespace platform::page {

void show(const uint32_t *rgba, int width, int height, uint32_t border, int left, int top,
          int right, int bottom) {
    // The page receives a view of the heap, not a copy: 640 x 480 pixels make 1,228,800 bytes that
    // must be readable from rgba.
    js_show(rgba, width, height, border, left, top, right, bottom);
}
void wait(int ms, bool for_key) { js_wait(ms, for_key); }
int take_key() { return js_take_key(); }
void tone(unsigned hz) { js_tone(hz); }
void bell() { js_bell(); }
void started(bool text) { js_started(text); }
void waiting(bool blocked, bool shown) { js_waiting(blocked, shown); }
// Holds the caller until the page's promise settles.
bool store_files() { return js_store_files() != 0; }
void keep_files_now() { js_keep_files_now(); }

}  // namespace platform::page
