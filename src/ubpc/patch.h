// The 8x8 window around a 2x2 group, on which defects are detected and repaired.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "base/plane.h"

namespace quarnix {

constexpr int kPatchSide = 8;
constexpr int kPatchSize = kPatchSide * kPatchSide;

// The row, and the column, of the group's top-left pixel.
constexpr int kPatchReach = 3;

// Row by row. Holds samples, or the marks that go with them.
using Patch = std::array<std::int16_t, kPatchSize>;

constexpr int patchIndex(int row, int column) {
    return row * kPatchSide + column;
}

constexpr int kPatchOrigin = patchIndex(kPatchReach, kPatchReach);
constexpr std::array<int, 4> kPatchCentre = {kPatchOrigin, kPatchOrigin + 1, kPatchOrigin + kPatchSide,
                                             kPatchOrigin + kPatchSide + 1};

// The four colour channels of a patch, by where their groups lie from the centre group.
enum ChannelClass { kOwnChannel, kHorizontalChannel, kVerticalChannel, kDiagonalChannel };
constexpr int kChannelClasses = 4;
constexpr int kChannelSize = kPatchSize / kChannelClasses;

// Four rows hold all of two channels: the first in the columns 0, 3, 4 and 7, the second in the others.
using RowNumbers = std::array<int, 4>;
constexpr RowNumbers kOwnAndHorizontalRows = {0, 3, 4, 7};
constexpr RowNumbers kVerticalAndDiagonalRows = {1, 2, 5, 6};

// The detection compares quarter samples, and takes a quarter of 0 for a known defect.
constexpr int kQuarterShift = 2;

// The patch of the group whose top-left pixel is the centre of `group`.
inline Patch cutPatch(Neighbourhood<const std::uint16_t> group) {
    Patch patch;
    for (int row = 0; row < kPatchSide; ++row) {
        std::memcpy(&patch[patchIndex(row, 0)], &group(row - kPatchReach, -kPatchReach),
                    kPatchSide * sizeof(std::int16_t));
    }
    for (std::int16_t& sample : patch) {
        sample = wrap16(sampleOf(sample));
    }
    return patch;
}

// The median of the centre group.
constexpr int centreLevel(const std::int16_t* patch) {
    return meanOfMiddleTwo(patch[kPatchCentre[0]], patch[kPatchCentre[1]], patch[kPatchCentre[2]],
                           patch[kPatchCentre[3]]);
}

constexpr bool hasCentreMark(const std::int16_t* marks) {
    return (marks[kPatchCentre[0]] | marks[kPatchCentre[1]] | marks[kPatchCentre[2]] |
            marks[kPatchCentre[3]]) != 0;
}

}  // namespace quarnix
