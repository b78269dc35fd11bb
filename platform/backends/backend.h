// A backend connects the platform to a real machine: a window, a terminal, or the headless
// key script. It is a small table of functions chosen once at start by name. Only platform/
// includes this header.
#pragma once

#include <cstdint>

namespace platform {

struct backend {
    const char *name;                        // "window", "terminal", "headless"
    bool (*open)(const char **why);          // at platform start; false: cannot start, with a reason
    void (*close)();                         // restore everything; safe to call twice
    bool (*open_screen)(int width, int height, const char **why); // graphics on (initgraph)
    void (*close_screen)();                  // graphics off (closegraph)
    void (*pump)(bool waiting);              // handle events, push keys; when waiting and nothing
                                             // happened, sleep a little (or yield to the host)
    uint64_t (*now_us)();                    // monotonic time, real or virtual
    void (*present)();                       // show the framebuffer or text screen if it changed
    void (*tone)(unsigned hz);               // speaker: 0 is silence
};

// The backend by name; null when there is none of that name.
const backend *find_backend(const char *name);

} // namespace platform
