#include "ubpc/af/restoration.h"

#include <array>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "ubpc/af/rounding.h"

namespace quarnix::af {
namespace {

// The bits of af_flags.
constexpr int kNormaliseWhiteBalance = 1;
constexpr int kChannelGains = 2;

constexpr int kMapGainBits = 12;
constexpr int kBalanceGainBits = 10;
constexpr int kMaxRestoredLevel = 2047;

// The two half-shaded pixels of a pair as one green level.
Lanes restoredLevel(Lanes left, Lanes right, Lanes gain, Lanes pedestal) {
    const Lanes light = wrappingSub((left + right + 1) >> 1, pedestal);
    return clampTo(wrappingAdd(pedestal, signedRoundedShift(wrappingMul(light, gain), kMapGainBits)),
                   kMaxRestoredLevel);
}

constexpr bool isChannel(int channel) {
    return 0 <= channel && channel <= 3;
}

// Turns a step in green into a step in the red or blue of the pair's rows.
int normalisationGain(const CorrectorRegs& regs, int channel) {
    if ((regs.af_flags & kNormaliseWhiteBalance) == 0 || !isChannel(channel)) {
        return kUnityGain;
    }
    const int gain = channel < 2 ? regs.wb_rgain : regs.wb_bgain;
    return gain == 0 ? 0 : (gain / 2 + kUnityGain * kUnityGain) / gain;
}

NeighbourGains neighbourGains(const CorrectorRegs& regs, int channel) {
    if ((regs.af_flags & kChannelGains) == 0 || !isChannel(channel)) {
        return {kUnityGain, kUnityGain, kUnityGain, kUnityGain};
    }
    const std::array<int, 4> gainOf = {kUnityGain, regs.wb_rgain, regs.wb_bgain, kUnityGain};
    return {gainOf[channel], gainOf[channel ^ 1], gainOf[channel ^ 2], gainOf[channel ^ 3]};
}

// The eight greens around the colour group to the right, clockwise and two to a side.
constexpr int kRingSize = 8;
constexpr std::array<Tap, kRingSize> kRing = {
    {{-1, 1}, {-1, 2}, {0, 3}, {1, 3}, {2, 2}, {2, 1}, {1, 0}, {0, 0}}};
enum RingSide { kTop, kRight, kBottom, kLeft };
using Ring = std::array<Lanes, kRingSize>;

// The index of the darkest or the brightest sample, whichever lies further from the mean of the other six.
Lanes outlierOf(const Ring& ring) {
    // With the index in the low bits, one comparison also gives a tie to the later sample.
    constexpr int kIndexBits = 3;
    constexpr int kLast = kRingSize - 1;
    Lanes darkest = splat(kMaxSample << kIndexBits | kLast);
    Lanes brightest{};
    Lanes sum{};
    for (int k = 0; k < kRingSize; ++k) {
        darkest = min(darkest, ring[k] << kIndexBits | (kLast - k));
        brightest = max(brightest, ring[k] << kIndexBits | k);
        sum += ring[k];
    }
    const Lanes lowest = darkest >> kIndexBits;
    const Lanes highest = brightest >> kIndexBits;
    constexpr int kSixth = 683;  // of 4096
    const Lanes mean = roundedShift((sum - lowest - highest) * kSixth, 12);
    return highest - mean < mean - lowest ? kLast - (darkest & kLast) : brightest & kLast;
}

}  // namespace

RingEstimate estimateFromRing(const Window& p, const CorrectorRegs& regs, bool green) {
    Ring samples;
    for (int k = 0; k < kRingSize; ++k) {
        samples[k] = p(kRing[k].row, kRing[k].column - (green ? 0 : 2));
    }
    const Lanes dropped = outlierOf(samples);
    // The outlier gives way to the other sample of its side.
    const auto ring = [&](int k) { return dropped == k ? samples[k ^ 1] : samples[k]; };

    const auto meanOf = [&](RingSide side) { return (ring(2 * side) + ring(2 * side + 1) + 1) >> 1; };
    const Lanes top = meanOf(kTop);
    const Lanes right = meanOf(kRight);
    const Lanes bottom = meanOf(kBottom);
    const Lanes left = meanOf(kLeft);
    const Lanes verticalContrast = abs(top - bottom);
    const Lanes horizontalContrast = abs(right - left);
    const Mask alongRows = horizontalContrast < verticalContrast;
    const Mask decided = abs(verticalContrast - horizontalContrast) > regs.mean_tie_thr;

    // The colour comes from the other column of its group, moved by the step that green makes between the
    // two.
    const Lanes leftMinusRight = alongRows ? Lanes{} : ring(0) + ring(5) - ring(1) - ring(4);
    const Lanes twiceColour =
        green ? p(0, 2) + p(1, 2) + leftMinusRight : p(0, -1) + p(1, -1) - leftMinusRight;

    const Lanes droppedSide = dropped >> 1;
    return {.green = decided ? (alongRows ? right + left : top + bottom) >> 1
                             : meanOfMiddleTwo(top, right, bottom, left),
            .colour = (twiceColour + 1) >> 1,
            .outlier = everywhereIf(regs.mean_flag_enable != 0) &
                       ((droppedSide == int{kTop}) | (droppedSide == int{kBottom}))};
}

void restorePairs(Window& p, const CorrectorRegs& regs, int channel, int odd, Lanes topGain,
                  Lanes bottomGain) {
    const RowRange rows = pairRows(regs.af_two_row != 0, odd != 0);
    const bool green = isGreen(channel);

    for (int row = rows.begin; row < rows.end; ++row) {
        p(row, 0) = p(row, 1) =
            restoredLevel(p(row, 0), p(row, 1), row == 0 ? topGain : bottomGain, splat(regs.pedestal));
    }

    // The pixel that stands in for red or blue differs from that colour's level as it does from green's.
    const RingEstimate levels = estimateFromRing(p, regs, green);
    const Lanes normalisation = splat(normalisationGain(regs, channel));
    for (int row = rows.begin; row < rows.end; ++row) {
        Lanes& pixel = p(row, green ? 1 : 0);
        pixel = wrap16(levels.colour + signedRoundedShift(wrappingMul(pixel - levels.green, normalisation),
                                                          kBalanceGainBits));
    }

    if (regs.phase_diff_enable == 0) {
        return;
    }
    const PhaseCorrection phase =
        phaseCorrection(p, regs, green, odd, neighbourGains(regs, channel), levels.outlier);
    for (int i = 0; i < std::ssize(phase.deltas); ++i) {
        p(i / 2, i % 2) = wrap16(p(i / 2, i % 2) + phase.deltas[i]);
    }
}

}  // namespace quarnix::af
