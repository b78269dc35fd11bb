// The PC's clock and speaker. Ticks are derived from the backend's time since a base taken at
// start, never counted, so they cannot drift: 1193182 / 65536 = 18.2065 a second.
#include <ctime>

#include "platform/dos/internal.h"
#include "platform/dos/testing.h"

namespace dos {
namespace {

uint64_t base_us = 0;
long day_ticks_at_base = 0;  // BIOS ticks since midnight when the program started
std::time_t calendar_at_base = 0;
bool virtual_calendar = false;

// What the program has been given of the current tick since it last read a key, for each
// thing it polls: a wait that polls in a loop may sleep, the first reading of a wait may not.
struct readings {
    long tick = -1;
    int count = 0;
};
readings given[internal::poll_sources];  // indexed by internal::poll_source

// The tick that the polling loop under way waits for, as it told (0: none told).
long awaited_tick = 0;

// The readings of one thing in a tick that may start a wait rather than go on with one: the
// reading that ends a wait and the first reading of the next.
constexpr int readings_that_may_start_a_wait = 2;

void (*clock_observer)(long ticks) = nullptr;  // tests only

unsigned tone_hz = 0;
uint64_t tone_start_us = 0;

constexpr long ticks_per_day = 0x1800B0;  // where the BIOS count wraps at midnight
// The headless calendar starts at a fixed moment, so that whatever a program draws from the
// clock comes out the same on every run: Monday 10 January 2000, 09:00:00 UTC.
constexpr std::time_t virtual_start = 947494800;

uint64_t now() { return internal::active_backend().now_us(); }

long ticks_at(uint64_t us) {
    uint64_t elapsed = us > base_us ? us - base_us : 0;
    return static_cast<long>(elapsed * internal::ticks_numerator / internal::ticks_denominator /
                             1000000);
}

long read_ticks(internal::poll_source source) {
    uint64_t until = internal::busy_wait_until(source);
    internal::poll(pump_kind::clock, until);
    long ticks = ticks_at(now());
    internal::note_reading(source);
    if (clock_observer) clock_observer(ticks);
    return ticks;
}

// The backend's speaker, where it has one.
void speaker(unsigned hz) {
    if (auto tone = internal::active_backend().tone) tone(hz);
}

void end_tone() {
    if (tone_hz == 0) return;
    uint64_t ms = (now() - tone_start_us) / 1000;
    internal::log_event("tone %u %llu", tone_hz, static_cast<unsigned long long>(ms));
    tone_hz = 0;
}

}  // namespace

namespace internal {

long ticks_since_start() { return ticks_at(now()); }

// The reading that ends one wait and the reading that starts the next (its t0) usually fall in
// the same tick, and neither may sleep: sleeping at a t0 would lengthen that wait by a tick.
// A third reading of the same tick can only come from a loop that waits for the tick to
// change (or for a key), so that one sleeps until the next tick, waking early for input; or,
// when the loop told the tick it waits for and no key has come, until that tick.
uint64_t busy_wait_until(poll_source source) {
    long tick = ticks_since_start();
    const readings &r = given[static_cast<int>(source)];
    bool busy = r.tick == tick && r.count >= readings_that_may_start_a_wait;
    if (!busy) return 0;
    long wake = tick + 1;
    if (awaited_tick > wake && key_buffer_empty()) wake = awaited_tick;
    return time_of_tick(wake);
}

// The keyboard's next empty poll in this tick would be a loop's (see busy_wait_until).
bool polling_the_keyboard() {
    const readings &r = given[static_cast<int>(poll_source::keyboard)];
    return r.tick == ticks_since_start() && r.count >= readings_that_may_start_a_wait &&
           key_buffer_empty();
}

void note_reading(poll_source source) {
    long tick = ticks_since_start();
    readings &r = given[static_cast<int>(source)];
    if (r.tick != tick) r = {tick, 0};
    ++r.count;
}

void forget_readings() {
    for (readings &r : given) r = {};
    awaited_tick = 0;
}

uint64_t time_of_tick(long tick) {
    // The first microsecond at which ticks_at() reaches tick.
    uint64_t scaled = static_cast<uint64_t>(tick) * ticks_denominator * 1000000;
    return base_us + (scaled + ticks_numerator - 1) / ticks_numerator;
}

void reset_clock() {
    clock_observer = nullptr;
    const backend &b = active_backend();
    base_us = b.now_us();
    forget_readings();
    tone_hz = 0;
    virtual_calendar = b.virtual_calendar;
    calendar_at_base = virtual_calendar ? virtual_start : std::time(nullptr);
    std::tm parts{};
    if (virtual_calendar)
        gmtime_r(&calendar_at_base, &parts);
    else
        localtime_r(&calendar_at_base, &parts);
    long seconds = parts.tm_hour * 3600L + parts.tm_min * 60L + parts.tm_sec;
    day_ticks_at_base = static_cast<long>(seconds * ticks_numerator / ticks_denominator);
}

void stop_tone_for_exit() {
    end_tone();
    speaker(0);
}

}  // namespace internal

void set_clock_observer_for_tests(void (*observer)(long ticks)) { clock_observer = observer; }

clock_t clock() { return read_ticks(internal::poll_source::clock); }

long biostime(int cmd, long) {
    if (cmd != 0) return 0;  // setting the count is not offered
    return (day_ticks_at_base + read_ticks(internal::poll_source::bios_ticks)) % ticks_per_day;
}

std::time_t time(std::time_t *out) {
    read_ticks(internal::poll_source::calendar);
    std::time_t t = virtual_calendar
                        ? calendar_at_base + static_cast<std::time_t>((now() - base_us) / 1000000)
                        : std::time(nullptr);
    if (out) *out = t;
    return t;
}

void polling_waits_for_clock(clock_t reading) { awaited_tick = reading; }

// The tick at which the BIOS count reaches the reading in the day under way. The count never
// gives a reading past the day's last tick: waiting for one sleeps past midnight, to where a
// count that did not wrap would reach it.
void polling_waits_for_biostime(long reading) {
    long tick = internal::ticks_since_start();
    long midnight = tick - (day_ticks_at_base + tick) % ticks_per_day;
    awaited_tick = midnight + reading;
}

void delay(unsigned milliseconds) {
    uint64_t deadline = now() + static_cast<uint64_t>(milliseconds) * 1000;
    while (now() < deadline) internal::poll(pump_kind::delay, deadline);
}

void sound(unsigned frequency) {
    if (frequency == 0) {
        nosound();
        return;
    }
    if (frequency == tone_hz) return;
    end_tone();
    tone_hz = frequency;
    tone_start_us = now();
    speaker(frequency);
}

void nosound() {
    end_tone();
    speaker(0);
}

namespace internal {

void ring_bell() {
    log_event("bell");
    if (auto bell = active_backend().bell) bell();
}

}  // namespace internal
}  // namespace dos
