// The rounding shifts of the AF corrector. Their sums wrap, and `bits` runs from 0 to 31.
#pragma once

#include "ubpc/af/lanes.h"

namespace quarnix::af {

inline Lanes halfOfShift(int bits) {
    return splat(static_cast<int>((1U << bits) >> 1));
}

inline Lanes roundedShift(Lanes value, int bits) {
    return wrappingAdd(value, halfOfShift(bits)) >> bits;
}

// Not symmetric: a negative value loses the half and is then rounded down as well.
inline Lanes signedRoundedShift(Lanes value, int bits) {
    return wrappingAdd(value, value < 0 ? -halfOfShift(bits) : halfOfShift(bits)) >> bits;
}

}  // namespace quarnix::af
