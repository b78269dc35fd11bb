// A backend connects the platform to a real machine: a window, a terminal, or the headless
// key script. It is a small table of functions chosen once at start by name. Only platform/
// includes this header.
//
// Every wait of the program reaches the backend through pump(), never through a blocking call
// of its own, so a backend that must hand control back to a host between polls (a browser
// page) only has to implement pump() that way.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"

namespace platform {

// Why the run-time polls the backend.
enum class pump_kind : int {
    events,    // the platform's own housekeeping (after console output): never counts as a poll
    clock,     // the program read the clock (clock, biostime, time)
    key_poll,  // the program asked whether a key is waiting (kbhit, bioskey 1)
    key_wait,  // the program waits for a key (getch, bioskey 0) and the buffer is empty
    delay,     // the program sleeps (delay) until the given time
};

// What differs between backends is a field of this table, so that the platform never asks
// which backend it runs on. A function that can fail returns why, an empty text when it did not.
struct backend {
    const char *name;  // "window", "terminal", "headless", "web"
    // The calendar (time, the BIOS count since midnight) starts at a fixed moment and moves
    // with now_us, so that runs are repeatable; otherwise it is the machine's own.
    bool virtual_calendar;
    // The exit status when open fails: 2 where only the run's own settings can be at fault
    // (a key script that cannot be read), as for any other misuse of the program; else 1.
    int status_when_unable_to_open;
    std::string (*open)(dos::program_kind kind);        // at platform start
    void (*close)();                                    // restore everything; safe to call twice
    std::string (*open_screen)(int width, int height);  // graphics on (initgraph)
    void (*close_screen)();                             // graphics off (closegraph)
    void (*mode_changed)(int width, int height);        // the graphics resolution changed
    // Handle events, push keys, show what changed. When sleep_until_us is later than now_us(),
    // nothing new is expected before then: the backend may sleep until then, waking early for
    // input. sleep_until_us 0: do not sleep.
    void (*pump)(pump_kind kind, uint64_t sleep_until_us);
    uint64_t (*now_us)();       // monotonic time, real or virtual
    void (*tone)(unsigned hz);  // speaker: 0 is silence
    void (*bell)();             // a short tone that stops by itself
    // Null where the files are the machine's own. Else the written files live in memory and
    // must be written through to lasting storage (the browser's) after each commit.
    void (*store_files)();
    // Shows a fatal message where a user who started the program from the menu sees it (a
    // dialog box of the desktop), before the program ends; null where there is no desktop.
    void (*show_fatal)(const char *message);
    // Shows a message that does not end the program (trials that wait to be saved) in the same
    // dialog box, and returns once it is closed; null where there is no desktop.
    void (*show_notice)(const char *message);
};

// The backend by name; null when there is none of that name.
const backend *find_backend(const char *name);
// The backend that a program of this kind gets when none is named.
const backend &default_backend(dos::program_kind kind);

extern const backend window_backend;
extern const backend terminal_backend;
extern const backend headless_backend;
extern const backend web_backend;

}  // namespace platform
