// Keys, waits and pauses of the simulation on the DOS keyboard and tick clock: keys with
// extended codes folded into one value, waits for a few accepted keys with the bell for any
// other, and busy waits measured in ticks.
#pragma once

#include <cstdint>

#include "platform/dos/dos.h"

// An ordinary key is its upper-cased character in the low byte; an extended key has 0 in the
// low byte and its scan code in the high byte.
uint16_t read_key();
// Waits for one key and discards it; an extended key is taken whole, so that its second code
// never reaches the screen after this one.
void wait_any_key();
void ring_bell();
char wait_yes_no();  // 'S' or 'N'; s and n count as their capitals
void wait_space();
void flush_keys();

double seconds_since(dos::clock_t t0);             // the ticks since t0, in seconds
// The first clock reading at which seconds_since(t0) reaches seconds, for a busy wait to tell
// the run-time what it waits for.
dos::clock_t clock_reaching(dos::clock_t t0, double seconds);
void pause_from(dos::clock_t t0, double seconds);  // busy wait until seconds after t0
void pause_seconds(double seconds);                // busy wait from now
