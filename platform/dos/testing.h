// For unit tests that drive the platform inside their own process.
#pragma once

namespace dos {

// Ends the running backend without ending the process and forgets every piece of run-time
// state (keys, clock, console, hook, border registers), so that the next platform_start reads
// VERDANTO_BACKEND, VERDANTO_KEYS and VERDANTO_EVENTS afresh.
void platform_reset_for_tests();

// Calls observer with the tick count at every read of the clock (clock, biostime, time), so a
// test can time what the program draws between its reads; null stops it, and so does
// platform_start.
void set_clock_observer_for_tests(void (*observer)(long ticks));

}  // namespace dos
