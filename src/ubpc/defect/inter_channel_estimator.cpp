/*
 * Moves the channels of a patch towards the level of the centre's own channel, working from their
 * means. A run first evens out the greens if the own and diagonal means are close, then divides
 * the means by 4, turns each into a gain, shift and offset, and applies these to the patch, two
 * channels to a row. The order matters, since each step reads the means as the one before left
 * them.
 */
#include "ubpc/defect/inter_channel_estimator.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "ubpc/defect/simd.h"
#include "ubpc/patch.h"
#include "ubpc/reciprocal.h"

namespace quarnix {
namespace {

// Subtracted from every sample, those of the centre's own channel included.
constexpr int kDifferenceBias = 8;

// Evens out the two green channels.
void balance(std::span<int, kChannelClasses> means, int channel) {
    if (isGreen(channel & 3)) {
        // Around a green centre the other green is the diagonal channel, and both take the rounded
        // mean: 401 and 404 give 403.
        means[kOwnChannel] = wrap32((std::int64_t{means[kOwnChannel]} + means[kDiagonalChannel] + 1) >> 1);
        means[kDiagonalChannel] = means[kOwnChannel];
    } else {
        means[kHorizontalChannel] = means[kVerticalChannel];
    }
}

// Turns a sample v into (v * gain >> shift) + offset.
struct Levelling {
    std::int32_t gain;
    std::int32_t shift;
    std::int32_t offset;
};

// Multiplying by a tabulated reciprocal replaces the division by `mean`. A mean outside the table
// takes its nearest entry, so zero and below read entry 0.
Levelling byRatio(int ownMean, int mean) {
    const Reciprocal reciprocal = recip_table[std::clamp(mean, 0, kMaxReciprocalIndex)];
    return {wrappingMul(ownMean, reciprocal.multiplier), reciprocal.shift, 0};
}

Levelling byDifference(int ownMean, int mean) {
    // The means arrive here divided by 4, so the factor restores their scale: 100 against 90 gives
    // 4 * 10 - 8 = 32. For the own channel only the -8 remains.
    return {1, 0, wrap32(4 * (std::int64_t{ownMean} - mean) - kDifferenceBias)};
}

// In either half of a row the two outer samples belong to one channel and the two inner ones to another.
void levelRows(std::int16_t* patch, const RowNumbers& rows, Levelling outer, Levelling inner) {
    constexpr std::array<std::int32_t, 4> kOuterLanes = {-1, 0, 0, -1};
    constexpr hn::Full64<std::int16_t> kHalfRow;
    const auto isOuter = hn::MaskFromVec(hn::LoadU(kI32, kOuterLanes.data()));
    const auto gain = hn::IfThenElse(isOuter, hn::Set(kI32, outer.gain), hn::Set(kI32, inner.gain));
    const auto offset = hn::IfThenElse(isOuter, hn::Set(kI32, outer.offset), hn::Set(kI32, inner.offset));
    const auto levelled = [&](hn::Vec64<std::int16_t> samples) {
        const auto product = hn::PromoteTo(kI32, samples) * gain;
        // ShiftRightSame takes one count for all lanes, so both shifts are computed and the mask
        // picks between them.
        const auto scaled = hn::IfThenElse(isOuter, hn::ShiftRightSame(product, outer.shift),
                                           hn::ShiftRightSame(product, inner.shift));
        // Narrowing saturates instead of wrapping, so a result beyond 16 bits still ends up at the
        // correct limit of the later clamp.
        return hn::DemoteTo(kHalfRow, scaled + offset);
    };

    for (const int row : rows) {
        const PatchRow samples = loadRow(patch, row);
        const PatchRow result =
            hn::Combine(kI16, levelled(hn::UpperHalf(kHalfRow, samples)), levelled(hn::LowerHalf(samples)));
        storeRow(hn::Clamp(result, hn::Zero(kI16), hn::Set(kI16, kMaxSample)), patch, row);
    }
}

}  // namespace
}  // namespace quarnix

using namespace quarnix;

// The zeroed `regs` mean no balancing, and levelling by difference.
CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B() = default;

CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B(
    Regs_quarn_inter_channel_estimation* values)
    : regs(*values) {}

CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::~CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B() = default;

void CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::Set_regs_value(
    Regs_quarn_inter_channel_estimation* values) {
    regs = *values;
}

void CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::Run_Slim_uBPC_quarn_inter_channel_estimation(
    std::int16_t* patch, std::int16_t* /*unused*/, int channel, int* channel_means) {
    const std::span<int, kChannelClasses> means(channel_means, kChannelClasses);
    // Subtracts in 64 bits, so that extreme means cannot overflow. A difference equal to the
    // threshold is not balanced.
    if (regs.ice_balance_enable != 0 &&
        std::abs(std::int64_t{means[kOwnChannel]} - means[kDiagonalChannel]) < regs.ice_balance_thr) {
        balance(means, channel);
    }
    // Follows the balancing, which so works on the undivided means, and precedes the levellings,
    // which count on the division.
    for (int& mean : means) {
        mean >>= 2;
    }

    const auto levelling = [&](ChannelClass of) {
        return regs.ice_ratio_mode != 0 ? byRatio(means[kOwnChannel], means[of])
                                        : byDifference(means[kOwnChannel], means[of]);
    };
    levelRows(patch, kOwnAndHorizontalRows, levelling(kOwnChannel), levelling(kHorizontalChannel));
    levelRows(patch, kVerticalAndDiagonalRows, levelling(kVerticalChannel), levelling(kDiagonalChannel));
}
