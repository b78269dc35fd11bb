// The PC's clock and speaker. Ticks are derived from the backend's time since a base taken at
// start, never counted, so they cannot drift: 1193182 / 65536 = 18.2065 a second.
#include <ctime>

#include "platform/backends/backend.h"
#include "platform/dos/internal.h"
#include "platform/dos/testing.h"

namespace dos {
namespace {

uint64_t base_us = 0;
long day_ticks_at_base = 0;  // BIOS ticks since midnight when the program started
std::time_t calendar_at_base = 0;
bool virtual_calendar = false;
long last_tick_read = -1;  // for telling a busy wait from a fresh reading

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

// A clock read: a reading equal to the last one means the program is waiting for the clock,
// and the backend may sleep until the next tick.
long read_ticks() {
    long before = ticks_at(now());
    uint64_t until = before == last_tick_read ? internal::time_of_tick(before + 1) : 0;
    internal::poll(platform::pump_kind::clock, until);
    last_tick_read = ticks_at(now());
    if (clock_observer) clock_observer(last_tick_read);
    return last_tick_read;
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

uint64_t time_of_tick(long tick) {
    // The first microsecond at which ticks_at() reaches tick.
    uint64_t scaled = static_cast<uint64_t>(tick) * ticks_denominator * 1000000;
    return base_us + (scaled + ticks_numerator - 1) / ticks_numerator;
}

void reset_clock() {
    clock_observer = nullptr;
    const platform::backend &b = active_backend();
    base_us = b.now_us();
    last_tick_read = -1;
    tone_hz = 0;
    virtual_calendar = &b == &platform::headless_backend;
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
    active_backend().tone(0);
}

}  // namespace internal

void set_clock_observer_for_tests(void (*observer)(long ticks)) { clock_observer = observer; }

clock_t clock() { return read_ticks(); }

long biostime(int cmd, long) {
    if (cmd != 0) return 0;  // setting the count is not offered
    return (day_ticks_at_base + read_ticks()) % ticks_per_day;
}

std::time_t time(std::time_t *out) {
    read_ticks();
    std::time_t t = virtual_calendar
                        ? calendar_at_base + static_cast<std::time_t>((now() - base_us) / 1000000)
                        : std::time(nullptr);
    if (out) *out = t;
    return t;
}

void delay(unsigned milliseconds) {
    uint64_t deadline = now() + static_cast<uint64_t>(milliseconds) * 1000;
    while (now() < deadline) internal::poll(platform::pump_kind::delay, deadline);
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
    internal::active_backend().tone(frequency);
}

void nosound() {
    end_tone();
    internal::active_backend().tone(0);
}

namespace internal {

void ring_bell() {
    log_event("bell");
    active_backend().bell();
}

}  // namespace internal
}  // namespace dos
