// Four integers computed at once, one for each of four AF entries. The AF rules are long chains of small
// steps and coin-toss decisions, which run several times faster side by side than one after the other.
//
// This is the compilers' own vector type, so that a rule reads as its formula: operators work lane by lane, a
// plain int stands for itself in every lane, a comparison gives a Mask, and `mask ? a : b` selects.
#pragma once

#include <bit>
#include <cstdint>

namespace quarnix::af {

constexpr int kLanes = 4;

using Lanes = std::int32_t __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
using UnsignedLanes = std::uint32_t __attribute__((vector_size(sizeof(Lanes))));

// All bits set in the lanes where a condition holds, none in the others.
using Mask = Lanes;

inline Lanes splat(int value) {
    return Lanes{} + value;
}

inline Mask everywhereIf(bool condition) {
    return splat(condition ? -1 : 0);
}

inline bool any(Mask mask) {
    using Halves = std::uint64_t __attribute__((vector_size(sizeof(Mask))));
    const auto halves = std::bit_cast<Halves>(mask);
    return (halves[0] | halves[1]) != 0;
}

template <typename ValueOfLane>
[[gnu::always_inline]] inline Lanes perLane(ValueOfLane value) {
    return Lanes{value(0), value(1), value(2), value(3)};
}

inline Lanes min(Lanes a, Lanes b) {
    return a < b ? a : b;
}

inline Lanes max(Lanes a, Lanes b) {
    return a > b ? a : b;
}

inline Lanes abs(Lanes value) {
    return value < 0 ? -value : value;
}

inline Lanes clampTo(Lanes value, int highest) {
    return min(max(value, Lanes{}), splat(highest));
}

inline Lanes medianOfThree(Lanes a, Lanes b, Lanes c) {
    return max(min(a, b), min(max(a, b), c));
}

// The rest of this file mirrors base/fixed_point.h.
inline Lanes meanOfMiddleTwo(Lanes a, Lanes b, Lanes c, Lanes d) {
    return (max(min(a, b), min(c, d)) + min(max(a, b), max(c, d)) + 1) >> 1;
}

inline Lanes wrappingAdd(Lanes a, Lanes b) {
    return std::bit_cast<Lanes>(std::bit_cast<UnsignedLanes>(a) + std::bit_cast<UnsignedLanes>(b));
}

inline Lanes wrappingSub(Lanes a, Lanes b) {
    return std::bit_cast<Lanes>(std::bit_cast<UnsignedLanes>(a) - std::bit_cast<UnsignedLanes>(b));
}

inline Lanes wrappingMul(Lanes a, Lanes b) {
    return std::bit_cast<Lanes>(std::bit_cast<UnsignedLanes>(a) * std::bit_cast<UnsignedLanes>(b));
}

inline Lanes wrap16(Lanes value) {
    return (value << 16) >> 16;
}

}  // namespace quarnix::af
