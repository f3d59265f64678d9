// The rounding shifts of the AF corrector, on 32-bit values that wrap. `bits` runs from 0 to 31.
#pragma once

#include <cstdint>

#include "base/fixed_point.h"

namespace quarnix::af {

constexpr std::int32_t halfOfShift(int bits) {
    return wrap32((std::int64_t{1} << bits) >> 1);
}

constexpr std::int32_t roundedShift(std::int64_t value, int bits) {
    return wrap32(value + halfOfShift(bits)) >> bits;
}

// Not symmetric: a negative value loses the half and is then rounded down as well.
constexpr std::int32_t signedRoundedShift(std::int32_t value, int bits) {
    return wrappingAdd(value, value < 0 ? -halfOfShift(bits) : halfOfShift(bits)) >> bits;
}

}  // namespace quarnix::af
