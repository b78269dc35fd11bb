// The waits of the programs, shaped as their loops are, for measuring a real backend's pacing:
// a plant's stem rows, a record's flashes and a blinking cursor's phases, one after the other.
#pragma once

#include "platform/dos/dos.h"

namespace paced_waits {

constexpr int stem_rows = 124, flashes = 5, blink_phases = 5;
constexpr int blink_phase_ticks = 10;  // a phase ends when more than this many ticks passed
constexpr long ideal_ticks =
    stem_rows + flashes * (11 + 8) + blink_phases * (blink_phase_ticks + 1);

inline void pause_from_now(double seconds) {
    dos::clock_t t0 = dos::clock();
    while ((dos::clock() - t0) / dos::CLK_TCK < seconds) {}
}

// Keys that come meanwhile are read and dropped, as a program that waits for one would.
inline void run() {
    for (int row = 0; row < stem_rows; ++row) pause_from_now(0.05);
    for (int i = 0; i < flashes; ++i) {
        pause_from_now(0.6);
        pause_from_now(0.4);
    }
    long last = dos::biostime(0, 0);
    for (int phase = 0; phase < blink_phases;) {
        long now = dos::biostime(0, 0);
        if (now - last > blink_phase_ticks) {
            last = now;
            ++phase;
        }
        while (dos::bioskey(1) != 0) dos::bioskey(0);
    }
}

}  // namespace paced_waits
