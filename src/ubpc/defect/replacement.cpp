/*
 * Estimates a pixel from its neighbours in the patch, then decides whether that estimate, a fixed
 * value, a mirrored value or the old sample is returned. The estimate follows the given direction,
 * or averages all four if there is none. The patch itself is not written, so storing the result is
 * up to the caller.
 */
#include "ubpc/defect/replacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/fixed_point.h"
#include "ubpc/defect/direction_estimator.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

// From a pixel to its neighbour in each BpcDirection.
constexpr std::array<int, BPC_DIR_NONE> kSteps = {patchIndex(0, 1), patchIndex(1, 0), patchIndex(1, -1),
                                                  patchIndex(1, 1)};

// With exactly one unmarked neighbour, that one is copied. Otherwise two opposite pixels are
// averaged, rounding down: the adjacent pair if both are unmarked, the pair two steps out if both
// are marked.
int estimateAlong(const std::int16_t* sample, const std::int16_t* mark, int step) {
    const bool before = mark[-step] == 0;
    const bool after = mark[step] == 0;
    if (before != after) {
        return sample[before ? -step : step];
    }
    // The second ring is trusted whatever its marks.
    const int reach = before ? step : 2 * step;
    return (sample[-reach] + sample[reach]) >> 1;
}

int estimateOf(const std::int16_t* sample, const std::int16_t* mark, int code) {
    if (0 <= code && code < BPC_DIR_NONE) {
        return estimateAlong(sample, mark, kSteps[code]);
    }
    int sum = 0;
    for (const int step : kSteps) {
        sum += estimateAlong(sample, mark, step);
    }
    return sum >> 2;
}

// Level 100 takes 130 to 70, and 250 to 50, since the absolute value folds negative results back.
std::int64_t mirroredAbout(int level, int value) {
    return std::abs(2 * std::int64_t{level} - value);
}

// Mirrors a value that lies beyond a limit back inside, but not past the estimate. With `high` 900
// and estimate 850, 930 becomes 870, while 1000 would land on 800 and so becomes 850.
int clipped(int value, int estimate, int low, int high) {
    const int lowered = mirroredAbout(high, estimate) < value
                            ? estimate
                            : wrap32(std::min<std::int64_t>(value, mirroredAbout(high, value)));
    const int raised = mirroredAbout(low, estimate) > value
                           ? estimate
                           : wrap32(std::max<std::int64_t>(value, mirroredAbout(low, value)));
    // With value and estimate both beyond the same limit, and the value further out, the estimate
    // is taken without mirroring.
    if (estimate <= low) {
        return estimate > value ? estimate : lowered;
    }
    if (estimate >= high) {
        return estimate < value ? estimate : raised;
    }
    return estimate <= value ? lowered : raised;
}

}  // namespace
}  // namespace quarnix

using namespace quarnix;

CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::CSW_UBPC_QUARN_BP_CORRECTION_V1P0B() = default;

CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::CSW_UBPC_QUARN_BP_CORRECTION_V1P0B(Regs_quarn_bp_correction* values)
    : regs(*values) {}

CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::~CSW_UBPC_QUARN_BP_CORRECTION_V1P0B() = default;

void CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::Set_regs_value(Regs_quarn_bp_correction* values) {
    regs = *values;
}

int CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::Run_Slim_uBPC_quarn_correction(std::int16_t* sample,
                                                                       std::int16_t* mark, int code,
                                                                       int threshold, int zero_flag) {
    const int estimate = estimateOf(sample, mark, code);
    // Comes first, so a known defect is replaced even when dynamic correction is off or the sample
    // is within the threshold.
    if (zero_flag != 0) {
        return regs.zero_fix_enable != 0 ? regs.zero_fix_value : estimate;
    }
    const int value = *sample;
    if (regs.dynamic_bpc_enable == 0 || std::abs(value - estimate) <= threshold) {
        return value;
    }
    // The fixed value takes precedence over clipping when both are enabled.
    if (regs.defect_fix_enable != 0) {
        return regs.defect_fix_value;
    }
    return regs.clip_enable != 0 ? clipped(value, estimate, regs.clip_lo, regs.clip_hi) : estimate;
}
