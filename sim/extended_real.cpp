// Each operation forms its exact result (or enough of it: the kept bits, a guard bit and a
// sticky bit) in a 128-bit integer and rounds that once to a 64-bit significand.
#include "sim/extended_real.h"

#include <cmath>

namespace {

using u128 = unsigned __int128;

constexpr extended_real zero{false, 0, 0};

int bit_length(u128 v) {
    const auto high = static_cast<uint64_t>(v >> 64);
    if (high != 0) return 128 - __builtin_clzll(high);
    const auto low = static_cast<uint64_t>(v);
    return low == 0 ? 0 : 64 - __builtin_clzll(low);
}

// Rounds +-(magnitude + a little, when sticky) * 2^exponent to a 64-bit significand. A caller
// that passes sticky gives at least two bits beyond the 64 it keeps, so the rounding is exact.
extended_real round_to_extended(bool negative, u128 magnitude, int32_t exponent, bool sticky) {
    if (magnitude == 0) return zero;
    const int length = bit_length(magnitude);
    if (length <= 64) {
        const int shift = 64 - length;
        return {negative, exponent - shift, static_cast<uint64_t>(magnitude) << shift};
    }
    const int dropped = length - 64;
    const u128 rest = magnitude & ((u128(1) << dropped) - 1);
    const u128 half = u128(1) << (dropped - 1);
    u128 kept = magnitude >> dropped;
    exponent += dropped;
    const bool round_up = rest > half || (rest == half && (sticky || (kept & 1) != 0));
    if (round_up) {
        ++kept;
        if (kept >> 64 != 0) {  // 0xFFFF...F + 1: the significand carries into a new bit
            kept >>= 1;
            ++exponent;
        }
    }
    return {negative, exponent, static_cast<uint64_t>(kept)};
}

bool magnitude_less(extended_real a, extended_real b) {
    if (a.exponent != b.exponent) return a.exponent < b.exponent;
    return a.significand < b.significand;
}

// Shifts right, folding every bit shifted out into the lowest bit kept ("jamming"), so that a
// sum or difference formed afterwards still rounds as the exact one would.
u128 shift_right_jamming(u128 v, int shift) {
    if (shift == 0) return v;
    if (shift >= 128) return v != 0 ? 1 : 0;
    const bool lost = (v & ((u128(1) << shift) - 1)) != 0;
    return (v >> shift) | (lost ? 1 : 0);
}

}  // namespace

extended_real to_extended(double value) {
    if (value == 0.0) return zero;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 64));
    return {value < 0.0, exponent - 64, significand};
}

double to_double(extended_real value) {
    if (value.significand == 0) return 0.0;
    constexpr int dropped = 64 - 53;
    const uint64_t rest = value.significand & ((uint64_t(1) << dropped) - 1);
    const uint64_t half = uint64_t(1) << (dropped - 1);
    uint64_t kept = value.significand >> dropped;
    if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;  // 2^53 is still exact
    const double magnitude = std::ldexp(static_cast<double>(kept), value.exponent + dropped);
    return value.negative ? -magnitude : magnitude;
}

int64_t truncate_toward_zero(extended_real value) {
    if (value.significand == 0 || value.exponent <= -64) return 0;
    const uint64_t whole = value.exponent >= 0 ? value.significand << value.exponent
                                               : value.significand >> -value.exponent;
    const auto magnitude = static_cast<int64_t>(whole);
    return value.negative ? -magnitude : magnitude;
}

extended_real ext_add(extended_real a, extended_real b) {
    if (a.significand == 0) return b;
    if (b.significand == 0) return a;
    if (magnitude_less(a, b)) {
        const extended_real t = a;
        a = b;
        b = t;
    }
    // a's significand moves to bit 125, leaving 62 bits below it for b and one above for a carry.
    constexpr int headroom = 62;
    const u128 big = u128(a.significand) << headroom;
    const u128 small =
        shift_right_jamming(u128(b.significand) << headroom, a.exponent - b.exponent);
    const int32_t exponent = a.exponent - headroom;
    if (a.negative == b.negative)
        return round_to_extended(a.negative, big + small, exponent, false);
    return round_to_extended(a.negative, big - small, exponent, false);
}

extended_real ext_sub(extended_real a, extended_real b) {
    b.negative = !b.negative;
    return ext_add(a, b);
}

extended_real ext_mul(extended_real a, extended_real b) {
    if (a.significand == 0 || b.significand == 0) return zero;
    return round_to_extended(a.negative != b.negative, u128(a.significand) * b.significand,
                             a.exponent + b.exponent, false);
}

extended_real ext_div(extended_real a, extended_real b) {
    if (a.significand == 0) return zero;
    // 64 or 65 quotient bits from the first division, two more from its remainder; what is
    // left over only tells whether the quotient is exact.
    const u128 dividend = u128(a.significand) << 64;
    u128 quotient = dividend / b.significand;
    u128 remainder = dividend % b.significand;
    remainder <<= 2;
    quotient = (quotient << 2) | (remainder / b.significand);
    remainder %= b.significand;
    return round_to_extended(a.negative != b.negative, quotient, a.exponent - b.exponent - 66,
                             remainder != 0);
}
