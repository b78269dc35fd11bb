// 16-bit integer arithmetic as the layer defines it: sums, differences and products wrap
// around modulo 2^16 and divisions truncate toward zero. The wrap is written with explicit
// conversions through uint16_t, so it is defined behaviour and never signed overflow.
#pragma once

#include <cstdint>

namespace lg16 {

// The low 16 bits of a value, read as signed.
constexpr int16_t low16(int64_t value) {
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

constexpr int16_t add(int16_t a, int16_t b) { return low16(int32_t{a} + b); }
constexpr int16_t sub(int16_t a, int16_t b) { return low16(int32_t{a} - b); }
constexpr int16_t mul(int16_t a, int16_t b) { return low16(int32_t{a} * b); }

// Signed 16-bit division truncating toward zero; -32768 / -1 wraps to -32768 as the
// quotient's low 16 bits.
constexpr int16_t div(int16_t a, int16_t b) { return low16(int32_t{a} / b); }

}  // namespace lg16
