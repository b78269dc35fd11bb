// The headless backend: keys from a script (VERDANTO_KEYS), a virtual clock, no screen. Runs
// are repeatable: every poll of the clock or the keyboard advances the clock by 1 ms, a poll
// that a real backend would sleep through moves it to where that sleep would end, and a key
// is pressed only when the program waits for one.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/backends/headless/key_script.h"
#include "platform/dos/backend.h"
#include "platform/dos/display.h"
#include "platform/dos/translation.h"
#include "platform/graphics/framebuffer.h"

namespace platform {
namespace {

using dos::pump_kind;
using dos::internal::formatted;

constexpr uint64_t poll_step_us = 1000;
// Empty key polls press the next key once they have gone on this long, so that a single
// empty poll (emptying the buffer after an animation) never takes a scripted key.
constexpr uint64_t key_poll_patience_us = 50000;
constexpr uint64_t no_streak = UINT64_MAX;
// The status of a run whose key script ran out: ended from outside, as a closed window ends
// it, and told apart from the program's own ends.
constexpr int status_when_script_runs_out = 3;

std::vector<script_step> steps;
std::size_t next_step = 0;
uint64_t virtual_us = 0;
uint64_t streak_start = no_streak;  // the first empty poll since the last key was pressed
uint64_t extra_wait_us = 0;         // from @wait, for the next key

// The whole of a file; false, with errno set, when it cannot be read.
bool read_whole(const char *path, std::string &text) {
    std::FILE *in = std::fopen(path, "rb");
    if (!in) return false;
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
    const bool whole = !std::ferror(in);
    const int error = errno;
    std::fclose(in);
    errno = error;
    return whole;
}

// Why the script cannot be run; empty when it was read (or there is none).
std::string load_script() {
    steps.clear();
    next_step = 0;
    const char *path = std::getenv("VERDANTO_KEYS");
    if (!path || !*path) return {};  // no keys: the first wait ends the run
    std::string text;
    if (!read_whole(path, text))
        return formatted(dos::translated("VERDANTO_KEYS: cannot read %s: %s"), path,
                         dos::error_text(errno));
    script_error error;
    steps = parse_key_script(text, error);
    if (error.line != 0)
        return formatted(dos::translated("VERDANTO_KEYS: %s line %d: %s"), path, error.line,
                         error.message.c_str());
    return {};
}

std::string open(dos::program_kind) {
    virtual_us = 0;
    streak_start = no_streak;
    extra_wait_us = 0;
    return load_script();
}

bool save_png(const std::string &file, const dos::display::picture &p) {
    return gfx::save_indexed_png(file.c_str(), p.pixels, p.width, p.height, p.colours);
}

bool ends_with_png(const std::string &file) {
    return file.size() > 4 && file.compare(file.size() - 4, 4, ".png") == 0;
}

// The graphics screen while it is shown; else the text screen (blank for a graphics program,
// whose console is then standard output), as text or, for a file named *.png, in its face.
void snapshot(const std::string &file) {
    namespace display = dos::display;
    const display::picture shown = display::now();
    bool ok = shown.shows == display::content::graphics ? save_png(file, shown)
              : ends_with_png(file) ? save_png(file, display::text_screen_picture())
                                    : display::save_text_screen(file.c_str());
    if (ok)
        dos::internal::log_event("snap %s", file.c_str());
    else
        dos::warn(dos::translated("@snap: cannot write %s\n"), file.c_str());
}

// Takes the @wait steps before the next key, so that they lengthen this wait.
void gather_waits() {
    while (next_step < steps.size() && steps[next_step].what == script_step::kind::wait)
        extra_wait_us += steps[next_step++].wait_us;
}

// The moment has come: snapshots first, then the key. No key left ends the run.
void press() {
    while (next_step < steps.size() && steps[next_step].what != script_step::kind::key) {
        if (steps[next_step].what == script_step::kind::snap) snapshot(steps[next_step].file);
        ++next_step;
    }
    if (next_step == steps.size()) dos::internal::end_from_outside(status_when_script_runs_out);
    dos::internal::press_key(steps[next_step++].code);
    streak_start = no_streak;
    extra_wait_us = 0;
}

// When the empty key polls that have begun will press the next key; no_streak when none have.
uint64_t press_due_us() {
    return streak_start == no_streak ? no_streak
                                     : streak_start + key_poll_patience_us + extra_wait_us;
}

// A real backend sleeps until the time asked for, and wakes early when a key comes; a key
// whose moment has already come (the pupil pressed it while the program was busy) is in the
// buffer before the sleep, so no time passes.
void sleep_until(uint64_t until_us) {
    uint64_t due = press_due_us();
    if (due != no_streak) until_us = std::min(until_us, std::max(due, virtual_us));
    if (until_us > virtual_us) virtual_us = until_us;
}

void pump(pump_kind kind, uint64_t sleep_until_us) {
    switch (kind) {
    case pump_kind::events: return;
    case pump_kind::clock:
        virtual_us += poll_step_us;
        sleep_until(sleep_until_us);
        return;
    case pump_kind::delay:
        if (sleep_until_us > virtual_us) virtual_us = sleep_until_us;
        return;
    case pump_kind::key_poll:
        virtual_us += poll_step_us;
        if (!dos::internal::key_buffer_empty()) return;
        gather_waits();
        if (streak_start == no_streak) streak_start = virtual_us;
        sleep_until(sleep_until_us);
        if (virtual_us >= press_due_us()) press();
        return;
    case pump_kind::key_wait: {
        gather_waits();
        uint64_t start = streak_start == no_streak ? virtual_us : streak_start;
        if (virtual_us < start + extra_wait_us) virtual_us = start + extra_wait_us;
        press();
        return;
    }
    }
}

uint64_t now_us() { return virtual_us; }

}  // namespace

// No screen to open or close and no speaker: those fields are null.
const dos::backend headless_backend = {
    .name = "headless",
    .virtual_calendar = true,
    .status_when_unable_to_open = 2,
    .open = open,
    .pump = pump,
    .now_us = now_us,
};

}  // namespace platform
