// The flat tests, the AF corrector and its phase difference, each on a single group, with numbers worked by
// hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>

#include "ubpc/corrector.h"

namespace quarnix {
namespace {

using testing::ElementsAre;
using Out = std::array<std::uint16_t, 4>;
using Shape = std::function<int(int row, int column)>;

// Above 1023, the highest output the tests expect, so a slot that still holds it was not written.
constexpr std::uint16_t kUnwritten = 7777;
// Map gains have 12 fraction bits, so 4096 is a factor of 1.
constexpr std::uint16_t kUnityMapGain = 4096;

// Holds a 12 by 12 window of samples with the tested group at its origin. A test paints the
// window, changes single pixels and registers, then calls one block through a helper. Blocks may
// write back into the samples, so cases that must not affect each other repaint first.
class AfGroup : public testing::Test {
protected:
    static constexpr int kSide = 12;

    AfGroup() {
        // The stride must equal the row step that p() uses, or the blocks would read other samples
        // than the tests set.
        corrector.regs.pad_width = kSide;
        corrector.Set_regs_value(nullptr);
        regs.pedestal = 64;
    }

    // Rows and columns run from -5 to 6, which leaves room for neighbours on every side of the
    // group.
    std::int16_t& p(int row, int column) { return samples[(row + 5) * kSide + column + 5]; }
    std::int16_t* group() { return &p(0, 0); }

    void paint(const Shape& shape) {
        for (int row = -5; row < kSide - 5; ++row) {
            for (int column = -5; column < kSide - 5; ++column) {
                p(row, column) = static_cast<std::int16_t>(shape(row, column));
            }
        }
        out.fill(kUnwritten);
    }
    void fill(int level) {
        paint([=](int, int) { return level; });
    }

    // With odd at 0 the top gain restores row 0; with odd at 1 the bottom gain restores row 1. The
    // outputs are stored row by row.
    void correct(int channel, int odd, std::uint16_t top, std::uint16_t bottom = kUnityMapGain) {
        af.Run_Slim_uBPC_quarn_af_correction(group(), channel, odd, top, bottom, out.data(), nullptr);
    }

    // The four deltas, then the status.
    std::array<int, 5> phaseDifference(int green, int odd, int outlier = 0) {
        // Unlike the outputs, the deltas go column by column: 0 and 1 are the left pixel of rows 0
        // and 1, 2 and 3 the right one.
        std::array gains = {1024, 1024, 1024, 1024};
        std::array<int, 4> deltas = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
        std::uint16_t status = kUnwritten;
        af.GetPhaseDiffv2(group(), green, odd, gains.data(), deltas.data(), outlier, status);
        return {deltas[0], deltas[1], deltas[2], deltas[3], status};
    }

    // Must stay ahead of af and regs, which are references into it and are bound in order of
    // declaration.
    CSW_UBPC_QUARN_V2P1A corrector;
    CSW_UBPC_QUARN_AF_CORRECTION_V2P0& af = corrector.af_corrector;
    CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Regs_quarn_af_correction& regs = af.regs;
    std::array<std::int16_t, kSide * kSide> samples{};
    Out out{};
};

// The 200 makes the spread exactly 100, so a limit of 100 fails and 101 passes. The 1500 belongs
// to the other colour and does not count. The restored 106 is the mean of 104 and 108, without the
// 100 and the 200.
TEST_F(AfGroup, SpreadTestNeedsASpreadBelowItsCurve) {
    fill(100);
    p(2, 1) = 104;
    p(-2, -2) = 108;
    p(-2, 1) = 200;
    p(0, 2) = 1500;
    const auto before = samples;
    const auto passes = [&](int enable, int limit) {
        corrector.regs.flat_enable = enable;
        std::ranges::fill(corrector.flat_detection.flat_curve.knot, limit);
        return corrector.FlatDetectionAndCorrectionForAF(group(), true, out.data());
    };

    EXPECT_FALSE(passes(1, 100));
    EXPECT_FALSE(passes(0, 101));
    // Neither a failed test nor a disabled one may change the group.
    EXPECT_EQ(samples, before);

    EXPECT_TRUE(passes(1, 101));
    EXPECT_THAT(out, ElementsAre(106, 1023, kUnwritten, kUnwritten));
    // The samples keep 1500 although the output stops at 1023.
    EXPECT_THAT((std::array{p(0, 0), p(0, 1), p(1, 0), p(1, 1)}), ElementsAre(106, 1500, 100, 100));
}

TEST_F(AfGroup, GradientTestRebuildsAValleyAlongItsDirection) {
    corrector.regs.flat_v2_enable = 1;
    corrector.regs.af_two_row = 1;
    // The painted samples reach at most 732, so this limit does not get in the way of the
    // direction test.
    std::ranges::fill(corrector.flat_detection.flat_v2_curve.knot, 1000);

    for (const bool green : {true, false}) {
        for (const auto& normal : {std::array{1, 0}, {0, 1}, {1, 1}, {1, -1}}) {
            SCOPED_TRACE(testing::Message() << green << " " << normal[0] << " " << normal[1]);
            const auto valley = [&](int row, int column) {
                const int across = row * normal[0] + column * normal[1];
                return 300 + 3 * across * across;
            };
            // Red and blue are level and brighter.
            paint([&](int row, int column) {
                return isGreen(colourChannel(row, column + 1, green ? 0 : 1)) ? valley(row, column) : 500;
            });
            // Far from both 300 and 500, so that an output which still depends on the old AF
            // values shows.
            p(0, 0) = p(0, 1) = p(1, 0) = p(1, 1) = 90;

            ASSERT_TRUE(corrector.FlatDetectionAndCorrectionForAF_v2(group(), green, out.data()));
            if (green) {
                EXPECT_THAT(out, ElementsAre(valley(0, 0), 500, valley(1, 0), 500));
            } else {
                EXPECT_THAT(out, ElementsAre(500, valley(0, 1), 500, valley(1, 1)));
            }
        }
    }

    // A level field has no direction to follow, so the test declines even with the wide limit.
    fill(300);
    EXPECT_FALSE(corrector.FlatDetectionAndCorrectionForAF_v2(group(), true, out.data()));
}

// The pair is averaged, then scaled above the pedestal of 64. For 164 and a gain of 10240, 100 x
// 2.5 + 64 = 314. For 63 and a gain of 1, the tiny negative product rounds to -1, not 0, and the
// result stays 63.
TEST_F(AfGroup, GainRestoresThePairAboveThePedestal) {
    const struct {
        int left, right, gain, restored;
    } cases[] = {
        {300, 301, 4096, 301}, {164, 164, 10240, 314}, {65, 65, 1, 64},
        {63, 63, 1, 63},       {10, 10, 8192, 0},      {900, 900, 65535, 1023},
    };
    for (const auto& c : cases) {
        fill(300);
        p(0, 0) = c.left;
        p(0, 1) = c.right;
        correct(0, 0, c.gain);
        EXPECT_EQ(out[0], c.restored) << c.left << " x " << c.gain;
    }
    // After the last case the sample has stopped at 2047, while the output stopped at 1023.
    EXPECT_EQ(p(0, 0), 2047);
}

// The pair becomes (272 - 64) x 2 + 64 = 480, a step of 80 over the green level of 400. Without
// the flag the other colour takes the whole step, 200 + 80 = 280. With it the step is divided by
// the colour's gain, where 1024 is 1: red at 2048 gets 40, blue at 4096 gets 20. A gain of 0 adds
// nothing, and the unknown channel 77 takes the whole step.
TEST_F(AfGroup, RedOrBluePixelFollowsTheGreenStepThroughTheWhiteBalance) {
    const struct {
        int channel, flags, redGain;
        Out expected;
    } cases[] = {
        {0, 0, 2048, {kUnwritten, kUnwritten, 480, 280}},  {0, 1, 2048, {kUnwritten, kUnwritten, 480, 240}},
        {1, 1, 2048, {kUnwritten, kUnwritten, 240, 480}},  {2, 1, 2048, {kUnwritten, kUnwritten, 220, 480}},
        {3, 1, 2048, {kUnwritten, kUnwritten, 480, 220}},  {0, 1, 0, {kUnwritten, kUnwritten, 480, 200}},
        {77, 1, 2048, {kUnwritten, kUnwritten, 280, 480}},
    };
    regs.wb_bgain = 4096;
    regs.mean_tie_thr = 1000;
    for (const auto& c : cases) {
        // Green is 400 and the other colour 200; the pair is restored to 80 above the green around it.
        fill(400);
        // The other colour's neighbour lies outside the pair, on the right if the left pixel is
        // green and on the left otherwise.
        const int farColumn = isGreen(c.channel) ? 2 : -1;
        p(0, farColumn) = p(1, farColumn) = 200;
        p(1, 0) = p(1, 1) = 272;
        regs.af_flags = c.flags;
        regs.wb_rgain = c.redGain;
        correct(c.channel, 1, 0, 2 * kUnityMapGain);
        EXPECT_EQ(out, c.expected) << "channel " << c.channel;
        // The top gain was 0, so these would have changed if the top row had been corrected too.
        EXPECT_EQ(p(0, 0), 400);
        EXPECT_EQ(p(0, 1), 400);
    }
}

TEST_F(AfGroup, PhaseCorrectionOfABottomPairLeavesTheTopOutputsAlone) {
    fill(400);
    regs.phase_diff_enable = 1;
    correct(0, 1, 0);
    EXPECT_THAT(out, ElementsAre(kUnwritten, kUnwritten, 400, 400));
}

// In the third case top and bottom differ by 90 but left and right by only 9. That is 81 apart, so
// a tie threshold of 80 picks the calmer axis, (340 + 331) / 2 = 335, and 81 does not. In the last
// case top and bottom are calmer and give 308. The third value is 1 for the bright outlier of 900,
// but 0 for the dark 10.
TEST_F(AfGroup, RingMeanDropsItsOutlierAndFollowsTheCalmerAxis) {
    const struct {
        std::array<std::int16_t, 8> ring;  // clockwise from the top left
        int tie;
        std::array<int, 3> expected;
    } cases[] = {
        {{300, 300, 300, 300, 300, 300, 300, 300}, 16, {300, 200, 0}},
        {{900, 300, 300, 300, 300, 300, 300, 300}, 16, {300, 200, 1}},
        // Sides of 310, 340, 400 and 331.
        {{310, 310, 340, 340, 400, 400, 10, 331}, 80, {335, 200, 0}},
        {{310, 310, 340, 340, 400, 400, 10, 331}, 81, {336, 200, 0}},
        // Sides of 305, 400, 311 and 200, and a step of 16 between the columns.
        {{310, 300, 400, 400, 308, 314, 200, 200}, -1, {308, 208, 0}},
    };
    regs.mean_flag_enable = 1;
    for (const auto& c : cases) {
        fill(200);
        // The eight samples around the two by two block at columns 1 and 2. The ring includes p(1,
        // 0) and p(0, 0), so it must be set after the fill.
        const std::array places = {&p(-1, 1), &p(-1, 2), &p(0, 3), &p(1, 3),
                                   &p(2, 2),  &p(2, 1),  &p(1, 0), &p(0, 0)};
        for (std::size_t k = 0; k < places.size(); ++k) {
            *places[k] = c.ring[k];
        }
        regs.mean_tie_thr = c.tie;
        std::array<int, 3> means{};
        af.GetMean(group(), true, &means[0], &means[1], &means[2]);
        EXPECT_EQ(means, c.expected);
    }
}

// Both pixels are 35 away from the level of 300. Divisors 0, 1 and INT_MIN move them all the way,
// and 17 acts like 16. The two signs need not mirror each other: a divisor of 5 gives -8 and 7.
TEST_F(AfGroup, WithoutStructureAPixelMovesAFractionTowardItsNeighbour) {
    const struct {
        int divisor, left, right;
    } cases[] = {{0, -35, 35}, {1, -35, 35}, {2, -18, 18},      {5, -8, 7},
                 {16, -3, 2},  {17, -3, 2},  {INT_MIN, -35, 35}};
    fill(300);
    p(1, 0) = 335;
    p(1, 1) = 265;
    for (const auto& c : cases) {
        regs.phase_diff_div = c.divisor;
        EXPECT_THAT(phaseDifference(1, 1), ElementsAre(kUnwritten, c.left, kUnwritten, c.right, 0))
            << c.divisor;
    }
}

TEST_F(AfGroup, OnAStepAPixelKeepsTheGradientOfItsColumn) {
    // On both sides the outer column is 40 above the inner one in the far rows and 20 in the near rows, and
    // the AF pixels lack that step. Far and near light are 256 and 246 on the left, 356 and 346 on the right,
    // so by ratio the step should be 21. The local level is 355.
    paint([](int row, int column) {
        const int step = column == 0 || column == 1 ? 0
                         : row == -3 || row == 4    ? 40
                         : row == 0 || row == 1     ? 0
                                                    : 20;
        return (column <= 0 ? 300 : 400) + step;
    });
    regs.af_two_row = 1;
    regs.phase_step_enable = 1;
    // The sides are 100 apart, so 99 lets the step through, while 100 below stops it and leaves
    // deltas and status at 0.
    regs.phase_step_diff_thr = 99;
    regs.phase_step_range_thr = 1;
    EXPECT_THAT(phaseDifference(1, 0), ElementsAre(-40, -40, -40, -40, 1023));
    regs.phase_blend_thr2 = 32;
    EXPECT_THAT(phaseDifference(1, 0), ElementsAre(-30, -30, -30, -30, 1023));
    // The registers add up from call to call: the second blend threshold is still 32 here.
    regs.phase_blend_thr1 = 32;
    EXPECT_THAT(phaseDifference(1, 0), ElementsAre(-26, -26, -26, -26, 1023));
    // An outlier returns the left pair to the unblended -40, but only when the left pixel is
    // green.
    EXPECT_THAT(phaseDifference(1, 0, 1), ElementsAre(-40, -40, -26, -26, 1023));
    EXPECT_THAT(phaseDifference(0, 0, 1), ElementsAre(-26, -26, -26, -26, 1023));
    regs.phase_step_diff_thr = 100;
    EXPECT_THAT(phaseDifference(1, 0), ElementsAre(0, 0, 0, 0, 0));
}

// Divided by 16 the sums are 19 and 4.75: above 18 but not 19, and below 5 but not 4. Their
// quotient of 4 is 64 sixteenths, which just meets a ratio of 64 and misses 65. Each failing case
// moves one limit by one.
TEST_F(AfGroup, VerticalDirectionWeighsDifferencesAcrossAgainstThoseDown) {
    // In quarter samples every pair differs by 16 across and by 4 down. That leaves trimmed sums of 304 with
    // a weight of 19 and 76 with a weight of 19.
    const Shape slope = [](int row, int column) { return 500 + 64 * column + 16 * row; };
    const struct {
        int lower, upper, ratio, expected;
    } cases[] = {{18, 5, 64, 1}, {19, 5, 64, 0}, {18, 4, 64, 0}, {18, 5, 65, 0}};
    paint(slope);
    for (const auto& c : cases) {
        regs.vdir_thr1 = c.lower;
        regs.vdir_thr2 = c.upper;
        regs.vdir_ratio = c.ratio;
        EXPECT_EQ(af.Get_VerticalDirection(group(), 0, 0, 1024), c.expected) << c.lower << c.upper << c.ratio;
    }

    // Only the shifted window holds this edge, and neither looks at the AF pixels.
    paint([](int, int column) { return column == 4 ? 900 : 300; });
    p(0, 0) = p(0, 1) = 1000;
    // The edge has no differences down the columns, so the upper limit of 1 holds, as does the
    // ratio of 65 left by the loop. Only the difference across decides.
    regs.vdir_thr1 = 0;
    regs.vdir_thr2 = 1;
    EXPECT_EQ(af.Get_VerticalDirection(group(), 0, 0, 1024), 0);
    EXPECT_EQ(af.Get_VerticalDirection(group(), 1, 0, 1024), 1);
}

// The signed shift takes even -1/4096 to -1, which is what keeps 63 at 63 in the gain test. The
// unsigned one rounds to nearest, so a half, 2048, goes up to 1.
TEST_F(AfGroup, RoundingShifts) {
    EXPECT_EQ(af.rounded_shift_signed(-1, 12), -1);
    EXPECT_EQ(af.rounded_shift_signed(1, 12), 0);
    EXPECT_EQ(af.rounded_shift_signed(-5, 0), -5);
    EXPECT_EQ(af.rounded_shift_unsigned(-1, 12), 0);
    EXPECT_EQ(af.rounded_shift_unsigned(2048, 12), 1);
}

}  // namespace
}  // namespace quarnix
