// Heights and scores written with three decimals, as the history file, the score file and the
// screens hold them, and the exact rounding behind them. Plain arithmetic with no screen, file
// or clock, shared with the teacher's report.
#pragma once

#include <cstddef>
#include <cstdint>

// |value| * 1000 to the nearest whole number, exact halves away from zero, from the double's
// binary value (never through printf, which rounds exact halves to even). Values far beyond
// any height (1e15 and more) saturate; NaN gives 0.
uint64_t nearest_thousandths(double value);

// The value taken to the nearest thousandth, exact halves away from zero, written as its first
// digit, ".", and the remaining digits: "1.627" for the double of 1.6275, "1.563" for 1.5625.
// Heights above 1.0 and below 10 give one digit, the point and three decimals. The text is cut
// to size - 1 characters.
void three_decimal_text(double value, char *out, std::size_t size);
