// Integer arithmetic with its narrowing and wrap-around spelled out. Tuning words may hold any value, so
// whatever is computed from one goes through these and never overflows a signed type.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace quarnix {

// White-balance gains are fixed-point numbers with this as 1.0.
constexpr int kUnityGain = 1024;

constexpr std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

constexpr std::int16_t wrap16(std::int64_t value) {
    return static_cast<std::int16_t>(value);
}

constexpr std::uint16_t low16(std::int64_t value) {
    return static_cast<std::uint16_t>(value);
}

constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} + b);
}

constexpr std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} - b);
}

constexpr std::int32_t wrappingMul(std::int32_t a, std::int32_t b) {
    return wrap32(std::int64_t{a} * b);
}

// Rounds toward zero and saturates; not-a-number gives 0.
template <typename Int = std::int32_t>
constexpr Int truncateTo(double value) {
    using Limits = std::numeric_limits<Int>;
    if (value >= static_cast<double>(Limits::max())) {
        return Limits::max();
    }
    if (value > static_cast<double>(Limits::min())) {
        return static_cast<Int>(value);
    }
    return value < 0 ? Limits::min() : 0;
}

constexpr int sumOfMiddleTwo(int a, int b, int c, int d) {
    return std::max(std::min(a, b), std::min(c, d)) + std::min(std::max(a, b), std::max(c, d));
}

// The median of four, halves rounded up.
constexpr int meanOfMiddleTwo(int a, int b, int c, int d) {
    return (sumOfMiddleTwo(a, b, c, d) + 1) >> 1;
}

}  // namespace quarnix
