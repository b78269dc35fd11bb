// Three-decimal texts of heights and scores (see decimal_text.h).
#include "sim/decimal_text.h"

#include <cmath>
#include <cstdio>

namespace {

using u128 = unsigned __int128;

constexpr double saturation = 1e15;
constexpr uint64_t saturated_thousandths = 999999999999999999ull;

}  // namespace

uint64_t nearest_thousandths(double value) {
    value = std::fabs(value);
    if (!(value < saturation)) return value >= saturation ? saturated_thousandths : 0;
    if (value == 0.0) return 0;
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent);
    const auto significand = static_cast<uint64_t>(std::ldexp(fraction, 53));  // exact
    const u128 scaled = u128(significand) * 1000;  // value * 1000 * 2^shift
    const int shift = 53 - exponent;
    if (shift <= 0) return static_cast<uint64_t>(scaled << -shift);
    if (shift >= 127) return 0;
    const u128 whole = scaled >> shift;
    const u128 rest = scaled - (whole << shift);
    const u128 half = u128(1) << (shift - 1);
    return static_cast<uint64_t>(whole + (rest >= half ? 1 : 0));
}

// KEPT QUIRK: the digits are those of the run-time library's fixed-point conversion with three
// decimals, and the point goes after the first digit whatever the number of integer digits;
// the score file and the history file hold heights written this way.
void three_decimal_text(double value, char *out, std::size_t size) {
    if (size == 0) return;
    char digits[24];
    // The integer part's digits followed by exactly three decimals: at least three digits.
    std::snprintf(digits, sizeof digits, "%03llu",
                  static_cast<unsigned long long>(nearest_thousandths(value)));
    std::size_t at = 0;
    for (const char *d = digits; *d && at + 1 < size; ++d) {
        out[at++] = *d;
        if (d == digits && at + 1 < size) out[at++] = '.';
    }
    out[at] = '\0';
}
