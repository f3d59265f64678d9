#include "ubpc/defect/direction_estimator.h"

#include <algorithm>
#include <cstdlib>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "ubpc/defect/simd.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

// The weight of each pair of adjacent pixels, at the pair's upper or left pixel.
// clang-format off
constexpr Patch kHorizontalPairs = {
    0, 1, 0, 1, 0, 1, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 2, 0, 2, 0, 2, 0, 0,  // heavier than the row above: not the transpose of the vertical pairs
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 1, 0, 1, 0, 1, 0, 0,
};
constexpr Patch kVerticalPairs = {
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 2, 2, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 2, 2, 2, 2, 2, 2, 1,
    0, 0, 0, 0, 0, 0, 0, 0,
    1, 1, 1, 2, 2, 1, 1, 1,
};
// Odd rows pair pixels of one group; even rows pair the green pixels that touch across a corner.
constexpr Patch kDiagonalPairsAroundGreen = {
    1, 0, 0, 0, 1, 0, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 0, 1, 0, 0, 0, 1, 0,
    0, 2, 0, 2, 0, 2, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    0, 0, 1, 0, 0, 0, 1, 0,
};
constexpr Patch kDiagonalPairsAroundRedOrBlue = {
    0, 0, 1, 0, 0, 0, 1, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0,
    0, 2, 0, 2, 0, 2, 0, 0,
    0, 0, 1, 0, 0, 0, 1, 0,
    0, 1, 0, 2, 0, 1, 0, 0,
    1, 0, 0, 0, 1, 0, 0, 0,
};
// clang-format on

constexpr Patch mirrored(Patch pairs) {
    for (int row = 0; row < kPatchSide; ++row) {
        std::reverse(pairs.begin() + patchIndex(row, 0), pairs.begin() + patchIndex(row + 1, 0));
    }
    return pairs;
}

constexpr Patch kAntiDiagonalPairsAroundGreen = mirrored(kDiagonalPairsAroundGreen);
constexpr Patch kAntiDiagonalPairsAroundRedOrBlue = mirrored(kDiagonalPairsAroundRedOrBlue);

// For every pixel of a row, the one kDown rows below it and kRight columns to its right.
template <int kDown, int kRight>
PatchRow partnersOf(const std::int16_t* patch, int row) {
    const PatchRow partners = loadRow(patch, row + kDown);
    if constexpr (kRight > 0) {
        return hn::ShiftRightLanes<kRight>(kI16, partners);
    } else if constexpr (kRight < 0) {
        return hn::ShiftLeftLanes<-kRight>(kI16, partners);
    } else {
        return partners;
    }
}

// The weighted differences of one direction's unmarked pairs.
struct Roughness {
    int sum;
    int weight;

    // The mean difference times halves / 2.
    int mean(int halves) const { return (halves * std::max(sum, 1) / std::max(weight, 1)) >> 1; }
};

// No direction's weights add up to more than 34, so a sum fits 16 unsigned bits.
int total(PatchRow lanes) {
    return hn::GetLane(hn::SumOfLanes(kU16, hn::BitCast(kU16, lanes)));
}

template <int kDown, int kRight>
Roughness roughness(const std::int16_t* patch, const std::int16_t* marks, const Patch& pairs) {
    PatchRow sums = hn::Zero(kI16);
    PatchRow weights = hn::Zero(kI16);
    for (int row = 0; row + kDown < kPatchSide; ++row) {
        const auto unmarked = (loadRow(marks, row) | partnersOf<kDown, kRight>(marks, row)) == hn::Zero(kI16);
        const PatchRow weight = hn::IfThenElseZero(unmarked, loadRow(pairs.data(), row));
        sums += weight * hn::Abs(loadRow(patch, row) - partnersOf<kDown, kRight>(patch, row));
        weights += weight;
    }
    return {total(sums), total(weights)};
}

// The smoother of two perpendicular directions.
struct Candidate {
    BpcDirection direction;
    int roughness;
    int contrast;
};

Candidate smootherOf(BpcDirection first, int firstRoughness, BpcDirection second, int secondRoughness) {
    return {firstRoughness < secondRoughness ? first : second, std::min(firstRoughness, secondRoughness),
            std::abs(firstRoughness - secondRoughness)};
}

}  // namespace
}  // namespace quarnix

using namespace quarnix;

CSW_UBPC_QUARN_DIRECTION_V1P0B::CSW_UBPC_QUARN_DIRECTION_V1P0B() = default;

CSW_UBPC_QUARN_DIRECTION_V1P0B::CSW_UBPC_QUARN_DIRECTION_V1P0B(Regs_quarn_direction* values)
    : regs(*values) {}

CSW_UBPC_QUARN_DIRECTION_V1P0B::~CSW_UBPC_QUARN_DIRECTION_V1P0B() = default;

void CSW_UBPC_QUARN_DIRECTION_V1P0B::Set_regs_value(Regs_quarn_direction* values) {
    regs = *values;
}

int CSW_UBPC_QUARN_DIRECTION_V1P0B::Run_Slim_uBPC_quarn_direction(std::int16_t* patch, std::uint16_t* channel,
                                                                  std::uint16_t level, std::int16_t* marks) {
    const bool green = isGreen(*channel);
    const Roughness h = roughness<0, 1>(patch, marks, kHorizontalPairs);
    const Roughness v = roughness<1, 0>(patch, marks, kVerticalPairs);
    const Roughness a = roughness<1, -1>(
        patch, marks, green ? kAntiDiagonalPairsAroundGreen : kAntiDiagonalPairsAroundRedOrBlue);
    const Roughness d =
        roughness<1, 1>(patch, marks, green ? kDiagonalPairsAroundGreen : kDiagonalPairsAroundRedOrBlue);

    const int flatBelow = wrappingMul(regs.dir_level_factor, level) >> 10;
    if ((std::max({h.sum, v.sum, a.sum, d.sum}) >> 4) < flatBelow) {
        return BPC_DIR_NONE;
    }

    // The slanted directions count one and a half times.
    const Candidate straight = smootherOf(BPC_DIR_HORIZONTAL, h.mean(2), BPC_DIR_VERTICAL, v.mean(2));
    const Candidate slanted = smootherOf(BPC_DIR_ANTI_DIAGONAL, a.mean(3), BPC_DIR_DIAGONAL, d.mean(3));
    if (std::max(straight.contrast, slanted.contrast) <= regs.dir_contrast_thr) {
        return BPC_DIR_NONE;
    }
    if (std::abs(straight.contrast - slanted.contrast) < regs.dir_tie_thr) {
        return straight.roughness < slanted.roughness ? straight.direction : slanted.direction;
    }
    return straight.contrast < slanted.contrast ? slanted.direction : straight.direction;
}
