// The sample offsets of the 13x13 window around a pixel, row by row.
#pragma once

#include <cstdint>

#include "base/fixed_point.h"

namespace quarnix {

constexpr int kNeighbourReach = 6;
constexpr int kNeighbourSide = 2 * kNeighbourReach + 1;

using NeighbourOffsets = std::int32_t[kNeighbourSide * kNeighbourSide];

// Both distances must lie in -6..6. The centre (0, 0) has the index 6 * 13 + 6 = 84.
constexpr int neighbourIndex(int dy, int dx) {
    return (dy + kNeighbourReach) * kNeighbourSide + dx + kNeighbourReach;
}

constexpr void fillNeighbourOffsets(NeighbourOffsets& offsets, int stride) {
    for (int dy = -kNeighbourReach; dy <= kNeighbourReach; ++dy) {
        for (int dx = -kNeighbourReach; dx <= kNeighbourReach; ++dx) {
            // The product is formed in 64 bits, so a huge stride wraps in a defined way.
            offsets[neighbourIndex(dy, dx)] = wrap32(std::int64_t{dy} * stride + dx);
        }
    }
}

// One row down and no column across is exactly one stride, provided that fillNeighbourOffsets()
// made the table.
constexpr int strideOf(const NeighbourOffsets& offsets) {
    return offsets[neighbourIndex(1, 0)];
}

}  // namespace quarnix
