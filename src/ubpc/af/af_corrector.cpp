#include "ubpc/af/af_corrector.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/fixed_point.h"
#include "ubpc/af/af_window.h"
#include "ubpc/af/rounding.h"

using namespace quarnix;
using namespace quarnix::af;

namespace {

using Regs = CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Regs_quarn_af_correction;

// The bits of af_flags.
constexpr int kNormaliseWhiteBalance = 1;
constexpr int kChannelGains = 2;

constexpr int kMapGainBits = 12;
constexpr int kBalanceGainBits = 10;
constexpr int kMaxRestoredLevel = 2047;

// The pair's two half-shaded pixels as one green level.
int restoredLevel(int left, int right, int gain, int pedestal) {
    const int light = wrappingSub((left + right + 1) >> 1, pedestal);
    const int level = wrappingAdd(pedestal, signedRoundedShift(wrappingMul(light, gain), kMapGainBits));
    return std::clamp(level, 0, kMaxRestoredLevel);
}

constexpr bool isChannel(int channel) {
    return 0 <= channel && channel <= 3;
}

constexpr bool sharesRowsWithRed(int channel) {
    return channel < 2;
}

// Turns a step in green into a step in the red or blue of the pair's rows.
int normalisationGain(const Regs& regs, int channel) {
    if ((regs.af_flags & kNormaliseWhiteBalance) == 0 || !isChannel(channel)) {
        return kUnityGain;
    }
    const int gain = sharesRowsWithRed(channel) ? regs.wb_rgain : regs.wb_bgain;
    return gain == 0 ? 0 : (gain / 2 + kUnityGain * kUnityGain) / gain;
}

// The white balance of the groups beside the pair (left, right), then of those above and below them.
std::array<int, 4> neighbourGains(const Regs& regs, int channel) {
    if ((regs.af_flags & kChannelGains) == 0 || !isChannel(channel)) {
        return {kUnityGain, kUnityGain, kUnityGain, kUnityGain};
    }
    const std::array<int, 4> gainOf = {kUnityGain, regs.wb_rgain, regs.wb_bgain, kUnityGain};
    return {gainOf[channel], gainOf[channel ^ 1], gainOf[channel ^ 2], gainOf[channel ^ 3]};
}

// The eight greens around the red or blue group to the right, clockwise and two to a side.
constexpr std::array<Tap, 8> kRing = {{{-1, 1}, {-1, 2}, {0, 3}, {1, 3}, {2, 2}, {2, 1}, {1, 0}, {0, 0}}};
enum Side { kTop, kRight, kBottom, kLeft };
using Ring = std::array<int, kRing.size()>;

// The index of the darkest or the brightest sample, whichever lies further from the mean of the other six.
int outlierOf(const Ring& ring) {
    // With the index in the low bits, one comparison also gives a tie to the later sample.
    constexpr int kIndexBits = 3;
    constexpr int kLastIndex = (1 << kIndexBits) - 1;
    int darkest = kMaxSample << kIndexBits | kLastIndex;
    int brightest = 0;
    int sum = 0;
    for (int k = 0; k <= kLastIndex; ++k) {
        darkest = std::min(darkest, ring[k] << kIndexBits | (kLastIndex - k));
        brightest = std::max(brightest, ring[k] << kIndexBits | k);
        sum += ring[k];
    }
    const int lowest = darkest >> kIndexBits;
    const int highest = brightest >> kIndexBits;
    constexpr int kSixth = 683;  // of 4096
    const int mean = roundedShift((sum - lowest - highest) * kSixth, 12);
    return highest - mean < mean - lowest ? kLastIndex - (darkest & kLastIndex) : brightest & kLastIndex;
}

}  // namespace

CSW_UBPC_QUARN_AF_CORRECTION_V2P0::CSW_UBPC_QUARN_AF_CORRECTION_V2P0() = default;

CSW_UBPC_QUARN_AF_CORRECTION_V2P0::CSW_UBPC_QUARN_AF_CORRECTION_V2P0(Regs_quarn_af_correction* values)
    : regs(*values) {}

CSW_UBPC_QUARN_AF_CORRECTION_V2P0::~CSW_UBPC_QUARN_AF_CORRECTION_V2P0() = default;

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Set_regs_value(Regs_quarn_af_correction* values) {
    regs = *values;
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Set_regs_value(Regs_quarn_af_correction* values, int row_stride) {
    Set_regs_value(values);
    stride = row_stride;
    fillNeighbourOffsets(nb_offset, stride);
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Run_Slim_uBPC_quarn_af_correction(std::int16_t* group, int channel,
                                                                          int odd, std::uint16_t gain_top,
                                                                          std::uint16_t gain_bottom,
                                                                          std::uint16_t* out,
                                                                          std::uint16_t* /*unused*/) {
    const WritableWindow p = windowAt(group, stride);
    const RowRange rows = pairRows(regs.af_two_row != 0, odd != 0);
    const bool green = isGreen(channel);

    for (int row = rows.begin; row < rows.end; ++row) {
        const int gain = row == 0 ? gain_top : gain_bottom;
        p(row, 0) = p(row, 1) = wrap16(restoredLevel(p(row, 0), p(row, 1), gain, regs.pedestal));
    }

    // The pixel that stands in for red or blue differs from that colour's level as it does from green's.
    int greenLevel = 0;
    int colourLevel = 0;
    int outlier = 0;
    GetMean(group, green, &greenLevel, &colourLevel, &outlier);
    const int normalisation = normalisationGain(regs, channel);
    for (int row = rows.begin; row < rows.end; ++row) {
        std::int16_t& pixel = p(row, green ? 1 : 0);
        pixel = wrap16(colourLevel +
                       signedRoundedShift(wrappingMul(pixel - greenLevel, normalisation), kBalanceGainBits));
    }

    std::array<int, 4> deltas{};
    if (regs.phase_diff_enable != 0) {
        std::array<int, 4> gains = neighbourGains(regs, channel);
        GetPhaseDiffv2(group, green ? 1 : 0, odd, gains.data(), deltas.data(), outlier, out[0]);
    }
    for (int row = rows.begin; row < rows.end; ++row) {
        for (int column = 0; column < 2; ++column) {
            p(row, column) = wrap16(wrappingAdd(p(row, column), deltas[2 * column + row]));
            out[2 * row + column] = clampToSample(p(row, column));
        }
    }
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::GetMean(std::int16_t* group, bool green, int* green_level,
                                                int* colour_level, int* outlier) {
    const Window p = windowAt(group, stride);
    const int shift = green ? 0 : -2;
    Ring ring;
    std::ranges::transform(kRing, ring.begin(), [&](Tap tap) { return p(tap.row, tap.column + shift); });
    const int dropped = outlierOf(ring);
    ring[dropped] = ring[dropped ^ 1];

    const auto meanOf = [&](Side side) { return (ring[2 * side] + ring[2 * side + 1] + 1) >> 1; };
    const int top = meanOf(kTop);
    const int right = meanOf(kRight);
    const int bottom = meanOf(kBottom);
    const int left = meanOf(kLeft);
    const int verticalContrast = std::abs(top - bottom);
    const int horizontalContrast = std::abs(right - left);
    const bool alongRows = horizontalContrast < verticalContrast;

    *green_level = regs.mean_tie_thr < std::abs(verticalContrast - horizontalContrast)
                       ? (alongRows ? right + left : top + bottom) >> 1
                       : meanOfMiddleTwo(top, right, bottom, left);

    // The colour comes from the group's far column, moved by the step that green makes between its columns.
    const int leftMinusRight = alongRows ? 0 : ring[0] + ring[5] - ring[1] - ring[4];
    const int farColumn = green ? 2 : -1;
    *colour_level = (p(0, farColumn) + p(1, farColumn) + (green ? leftMinusRight : -leftMinusRight) + 1) >> 1;

    *outlier = regs.mean_flag_enable != 0 && (dropped / 2 == kTop || dropped / 2 == kBottom) ? 1 : 0;
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::rounded_shift_unsigned(int value, int bits) {
    return roundedShift(value, std::clamp(bits, 0, 31));
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::rounded_shift_signed(int value, int bits) {
    return signedRoundedShift(value, std::clamp(bits, 0, 31));
}
