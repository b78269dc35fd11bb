// For unit tests that drive the platform inside their own process.
#pragma once

namespace dos {

// Ends the running backend without ending the process and forgets every piece of run-time
// state (keys, clock, console, hook, border registers), so that the next platform_start reads
// VERDANTO_BACKEND, VERDANTO_KEYS and VERDANTO_EVENTS afresh.
void platform_reset_for_tests();

} // namespace dos
