// Floating-point arithmetic with a 64-bit significand, rounded to nearest (ties to even) after
// every operation, the way the PC's floating-point unit carried intermediate results. It is
// written out in integers so that it gives the same bits on every processor, whatever format
// long double has there (80-bit on x86, 128-bit on aarch64, plain double on WebAssembly).
#pragma once

#include <cstdint>

// value = (negative ? -1 : 1) * significand * 2^exponent. The significand has its top bit set,
// or is 0 for zero. Infinities and NaNs are not represented: the growth model never meets them.
struct extended_real {
    bool negative;
    int32_t exponent;
    uint64_t significand;
};

extended_real to_extended(double value);  // exact
double to_double(extended_real value);    // rounded to nearest, ties to even
int64_t truncate_toward_zero(extended_real value);

extended_real ext_add(extended_real a, extended_real b);
extended_real ext_sub(extended_real a, extended_real b);
extended_real ext_mul(extended_real a, extended_real b);
extended_real ext_div(extended_real a, extended_real b);  // b must not be zero
