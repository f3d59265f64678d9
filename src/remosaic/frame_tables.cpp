// What the converter derives from its parameters before every frame.
#include <bit>
#include <span>
#include <utility>

#include "remosaic/converter.h"

using namespace quarnix;

namespace {

using Curve = std::span<std::uint16_t, kMaxSample + 1>;

constexpr int kFullWeight = 1024;
constexpr int kFlatKnotsPerColour = 6;

// 2^20 / gain, rounded. The quotient is taken in single precision. A gain of 0 gives -1, the low word of
// the saturated infinity.
int inverseGain(int gain) {
    if (gain == 0) {
        return -1;
    }
    // A gain of 1536 gives 682.67, which becomes 683.17 with the half added and is cut to 683.
    const float quotient = static_cast<float>(kUnityGain * kUnityGain) / static_cast<float>(gain);
    return truncateTo(static_cast<double>(quotient) + 0.5);
}

// y1 up to x1, y2 beyond x2, and a straight line between.
void fillRamp(Curve curve, int x1, int y1, int x2, int y2) {
    for (int i = 0; i < std::ssize(curve); ++i) {
        // Testing x1 first also covers a ramp with x2 at or below x1: each index then takes one of
        // the two levels, and the division by x2 - x1 is not reached. From (10, 1024) to (20, 0),
        // index 13 gets 1024 - 3072 / 10 = 717.
        if (i <= x1 || i > x2) {
            curve[i] = low16(i <= x1 ? y1 : y2);
        } else {
            const std::int64_t rise = wrappingMul(wrappingSub(i, x1), wrappingSub(y2, y1));
            curve[i] = low16(y1 + rise / wrappingSub(x2, x1));
        }
    }
}

// `shift` is the base-2 logarithm of the segment's width. A falling segment rounds down, not
// towards zero: from 100 to 97 over 32 steps, the first step is -3 >> 5 = -1 and gives 99.
std::uint16_t interpolate(int x, int x0, int shift, int y0, int y1) {
    return low16(std::int64_t{y0} + (wrappingMul(y1 - y0, x - x0) >> (shift & 31)));
}

// From (0, 0) through knots at 32, 64, 128, 256, 512 and 1024.
void fillFlatCurve(Curve curve, std::span<const int, kFlatKnotsPerColour> knots) {
    int x0 = 0;
    int y0 = 0;
    int x1 = 32;
    for (const int knot : knots) {
        const int y1 = low16(knot);
        // Each segment's width is a power of two, so a shift can replace the division. The shifts
        // are 5, 5, 6, 7, 8 and 9.
        const int shift = std::countr_zero(static_cast<unsigned>(x1 - x0));
        for (int x = x0; x < x1; ++x) {
            curve[x] = interpolate(x, x0, shift, y0, y1);
        }
        // The segment just filled stops short of its end knot, which the next segment writes as
        // its first entry. After the last one, entry 1023 is the highest written.
        x0 = std::exchange(x1, 2 * x1);
        y0 = y1;
    }
}

// The window from `first` to 5 on both axes, column index first.
void fillWindowOffsets(int (&offsets)[10][10], int first, int pitch) {
    // Starting at -4 fills the whole 10 by 10 table. Starting at -3 fills 9 by 9 and leaves the
    // last row and column as they were.
    for (int dx = first; dx <= 5; ++dx) {
        for (int dy = first; dy <= 5; ++dy) {
            offsets[dx - first][dy - first] = wrap32(std::int64_t{dy} * pitch + dx);
        }
    }
}

}  // namespace

std::uint16_t QRX_Bayer_Converter_v13kq8_core_opt::LinearInterp(std::uint16_t x, std::uint16_t x0,
                                                                std::uint16_t shift, std::uint16_t y0,
                                                                std::uint16_t y1) {
    return interpolate(x, x0, shift, y0, y1);
}

// Must run before BayerCPU and the reference steps, which read the inverse gains and tables set
// here. It returns 1 whatever the parameters are.
int QRX_Bayer_Converter_v13kq8_core_opt::RunHAL() {
    m_clamp_max = kMaxSample;
    m_out_clamp_max = kMaxSample;

    const bool balanced = m_wb_bypass == 0;
    t_pedestal_in = balanced ? m_pedestal_in : 0;
    t_pedestal_out = balanced ? m_pedestal_out : 0;
    t_iwb_gr = balanced ? inverseGain(m_wb_gr) : kUnityGain;
    t_iwb_gb = balanced ? inverseGain(m_wb_gb) : kUnityGain;
    t_iwb_r = balanced ? inverseGain(m_wb_r) : kUnityGain;
    t_iwb_b = balanced ? inverseGain(m_wb_b) : kUnityGain;

    // Orders 1 and 3 shift the pattern by one group of two columns, orders 2 and 3 by one group of
    // two rows. An unknown order gets no shift but a phase of 1.
    m_col_start = m_pix_order == 1 || m_pix_order == 3 ? 2 : 0;
    m_row_start = m_pix_order == 2 || m_pix_order == 3 ? 2 : 0;
    m_diag_phase = m_pix_order != 0 && m_pix_order != 3 ? 1 : 0;

    // The parameter words are unpacked by position, and the two sets differ: the level at the far
    // end comes first in both, but the second set also carries its starting level, where the first
    // uses 1024.
    const auto [floor, fallStart, fallEnd] = m_desat_w1;
    fillRamp(DesatW1_LUT, fallStart, kFullWeight, fallEnd, floor);
    const auto [high, low, riseStart, riseEnd] = m_desat_w2;
    fillRamp(DesatW2_LUT, riseStart, low, riseEnd, high);

    // The offsets contain the pitch, so a new m_pad_width needs another run before they are used.
    fillWindowOffsets(m_win9_offsets, -3, m_pad_width);
    fillWindowOffsets(m_win10_offsets, -4, m_pad_width);

    // With detection off, the three curves keep their earlier contents. The knots are stored red,
    // green, blue, six to a colour.
    if (flat_detect_mode != 0) {
        const std::span knots(m_flat_knots);
        fillFlatCurve(Flat_LUT_R, knots.first<kFlatKnotsPerColour>());
        fillFlatCurve(Flat_LUT_G, knots.subspan<kFlatKnotsPerColour, kFlatKnotsPerColour>());
        fillFlatCurve(Flat_LUT_B, knots.last<kFlatKnotsPerColour>());
    }
    return 1;
}
