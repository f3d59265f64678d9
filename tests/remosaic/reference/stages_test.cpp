// The pipeline reads the same tap lists as these stages, so their equality says nothing about the lists.
// The numbers here do: they were worked out from the formulas, apart from this code.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <string>

#include "pipeline/direction_costs.h"
#include "remosaic/reference/chain.h"
#include "support/guarded_buffer.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"

namespace quarnix::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using testkit::Image;

// Has no symmetry, so that a misplaced tap changes a sum.
int jumble(int y, int x) {
    // For coordinates from 0 to 39 the result lies between 0 and 1020. The largest sum, at (39,
    // 39), is about 45 million and fits an int.
    return (37 * x * x * x + 91 * y * y + 53 * x * x * y + 17 * x * y * y * y) % 1021;
}

// The padded plane of an 8x8 frame, whose first unit is at (16, 16).
template <typename T>
struct Grid {
    // 8 + 2 * 16, which must equal the converter's padded width, because the stages step from row
    // to row by that pitch.
    static constexpr int kSize = 40;
    std::vector<T> values;

    explicit Grid(int value = 0) : values(kSize * kSize, static_cast<T>(value)) {}
    explicit Grid(const std::function<int(int y, int x)>& valueAt) {
        for (int i = 0; i < kSize * kSize; ++i) {
            values.push_back(static_cast<T>(valueAt(i / kSize, i % kSize)));
        }
    }

    // Takes padded coordinates without a bounds check. The address of an element serves as the
    // pointer into the plane that the per-pixel methods expect.
    T& operator()(int y, int x) { return values[y * kSize + x]; }
    T* data() { return values.data(); }
};
using Samples = Grid<std::int16_t>;
using Codes = Grid<std::uint8_t>;

// A 4x4 square, its rows separated by spaces.
std::string pictureOf(const std::function<char(int dy, int dx)>& symbol) {
    std::string picture;
    for (int i = 0; i < 16; ++i) {
        picture += i > 0 && i % 4 == 0 ? " " : "";
        picture += symbol(i / 4, i % 4);
    }
    return picture;
}

class ReferenceStage : public testing::Test {
protected:
    ReferenceStage() { setOrder(0); }

    void setOrder(int order) {
        // Tests that change a gain or a pedestal call this afterwards, since the stages use the
        // values that RunHAL derives from them.
        converter.m_pix_order = order;
        prepare(converter, 8, 8);
    }

    Converter converter{8, 8};
};

TEST_F(ReferenceStage, PaddingMirrorsInColourPhaseAndComesOffAgain) {
    Image frame = testkit::quarnixFrame(testkit::chart, 24, 20, 0);
    testkit::addNoise(frame, 30, 1);
    Image padded(56, 52);
    converter.PadProc(padded.data(), frame.data(), 24, 20, 16);
    EXPECT_EQ(padded, testkit::withMargins(frame));

    Image copy(24, 20);
    converter.UnPadProc(copy.data(), padded.data(), 24, 20, 16);
    EXPECT_EQ(copy, frame);

    // Without a margin, padding comes down to a plain copy.
    Image bare(24, 20);
    converter.PadProc(bare.data(), frame.data(), 24, 20, 0);
    EXPECT_EQ(bare, frame);
}

TEST_F(ReferenceStage, WhiteBalanceFollowsTheOrderAndThePedestal) {
    converter.m_wb_r = 2048;
    converter.m_wb_b = 3072;
    // 100 - 99 leaves 1, so every balanced sample shows its gain as a digit: 1 for green, 2 for
    // red and 3 for blue.
    converter.m_pedestal_in = 99;
    const std::array expected = {"1122 1122 3311 3311", "2211 2211 1133 1133", "3311 3311 1122 1122",
                                 "1133 1133 2211 2211"};
    for (int order = 0; order < 4; ++order) {
        setOrder(order);
        // The stage works in place, so each order needs a fresh plane.
        Samples plane(100);
        converter.WBGainProc(plane.data());
        EXPECT_EQ(pictureOf([&](int dy, int dx) { return '0' + plane(16 + dy, 16 + dx); }), expected[order]);
        // Order 0 balances the whole plane. The other orders start two columns or rows in and take
        // whole units of four, so 2 + 9 * 4 = 38 and two samples at either end keep their 100.
        EXPECT_EQ(plane(1, 1), order == 0 ? 1 : 100);
        EXPECT_EQ(plane(38, 38), order == 0 ? 1 : 100);
    }
}

TEST_F(ReferenceStage, DitherRegisterIsLeftAtTheEndOfTheLastBand) {
    // The samples do not matter here, which is why one plane can take all three outputs.
    Samples plane;
    Samples other;
    Codes codes;
    const auto states = [&] {
        converter.WBGainProc(plane.data());
        const int afterWhiteBalance = converter.m_lfsr_state;
        converter.EstGUV_onRB(codes.data(), plane.data(), other.data(), other.data(), other.data());
        return std::array{afterWhiteBalance, converter.m_lfsr_state};
    };
    EXPECT_THAT(states(), ElementsAre(977, 220));
    // Set directly, without prepare, so that only the height changes. There is no row left to
    // process, yet both stages still set the register instead of carrying over its previous state.
    converter.m_pad_height = 0;
    EXPECT_THAT(states(), ElementsAre(393, 171));
}

TEST_F(ReferenceStage, FlatTestsReadTheirOwnSamplesAndCurves) {
    const std::array expected = {"GBBG RGGR RGGR GBBG", "BGGB GRRG GRRG BGGB", "RGGR GBBG GBBG RGGR",
                                 "GRRG BGGB BGGB GRRG"};
    for (int group = 0; group < 4; ++group) {
        // The groups are the four 2x2 squares of the unit; group 3, for instance, starts at (18,
        // 18).
        const int top = 16 + group / 2 * 2;
        const int left = 16 + group % 2 * 2;
        // The curve under which an outlier there keeps the group from being flat.
        const auto guardingCurve = [&](int dy, int dx) {
            Grid<std::uint16_t> plane(300);
            // The single outlier visits the 4x4 samples around the group, starting one row above
            // and one column to the left of it.
            plane(top - 1 + dy, left - 1 + dx) = 900;
            for (const char strict : {'R', 'G', 'B'}) {
                // A limit of 1 makes one colour's test fail on the outlier while 1024 lets the
                // other two pass. The letter returned is thus the curve that guards this sample,
                // and a dot means that none does.
                std::ranges::fill(converter.Flat_LUT_R, strict == 'R' ? 1 : 1024);
                std::ranges::fill(converter.Flat_LUT_G, strict == 'G' ? 1 : 1024);
                std::ranges::fill(converter.Flat_LUT_B, strict == 'B' ? 1 : 1024);
                Codes codes;
                converter.FlatDetection_dev(codes.data(), plane.data());
                if (codes(top, left) != DIR_FLAT) {
                    return strict;
                }
            }
            return '.';
        };
        EXPECT_EQ(pictureOf(guardingCurve), expected[group]);
    }
}

TEST_F(ReferenceStage, FlatNeedsADeviationBelowTheCurve) {
    const auto codeFor = [&](int level, int step) {
        // Rows alternate between level and level + step, so the mean is level + step / 2 and the
        // deviation is step / 2.
        Grid<std::uint16_t> plane([=](int y, int) { return level + y % 2 * step; });
        Codes codes(7);
        converter.FlatDetection_dev(codes.data(), plane.data());
        // The code in row 3 lies outside what the stage writes and must keep its filling.
        EXPECT_EQ(codes(3, 16), 7);
        // The last pixel of the group starting at (16, 16) is read, which shows that the mark
        // covers more than the first.
        return codes(17, 17);
    };
    // The curves give 20 at 512 and 29 at their end.
    EXPECT_EQ(codeFor(493, 38), DIR_FLAT);
    // A mean of 512 with a deviation of 20 equals the limit and is not flat, while the 19 above
    // passes. The next two cases have means far beyond the curve and use its last entry, 29,
    // against deviations of 28 and 29.
    EXPECT_EQ(codeFor(492, 40), 7);
    EXPECT_EQ(codeFor(60000, 56), DIR_FLAT);
    EXPECT_EQ(codeFor(60000, 58), 7);
}

TEST(DirectionTables, GiveTheWorkedSums) {
    // The lists hold offsets from a pixel, placed here at (16, 16).
    const auto at = [](Offset p) { return jumble(16 + p.dy, 16 + p.dx); };
    const auto sums = [&](const std::array<SamplePairs, 4>& lists) {
        std::array<int, 4> result = {};
        for (int i = 0; i < 4; ++i) {
            for (const SamplePair& pair : lists[i]) {
                // Each pair adds its weighted absolute difference, so exchanging a and b would go
                // unnoticed, but a wrong offset or weight changes the sum.
                result[i] += pair.weight * std::abs(at(pair.a) - at(pair.b));
            }
        }
        return result;
    };
    EXPECT_THAT(sums(kSharedChannelPairs), ElementsAre(17271, 18186, 28245, 26677));
    EXPECT_THAT(sums(kInterChannelPairs), ElementsAre(2906, 1915, 3487, 3997));
    EXPECT_THAT(sums(kIntraChannelPairs[0]), ElementsAre(7200, 4980, 7035, 4584));
    EXPECT_THAT(sums(kIntraChannelPairs[1]), ElementsAre(7130, 8780, 10251, 5443));
    EXPECT_THAT(sums(kIntraChannelPairs[2]), ElementsAre(8324, 7860, 5667, 6732));
    EXPECT_THAT(sums(kIntraChannelPairs[3]), ElementsAre(8641, 9779, 7579, 4510));
    // The first two sums depend on the high bit of the list index and the last two on its low bit,
    // so neighbouring lists share half of their numbers.
    EXPECT_THAT(sums(kHalfPairs[0]), ElementsAre(5646, 3959, 5013, 4127));
    EXPECT_THAT(sums(kHalfPairs[1]), ElementsAre(5646, 3959, 5925, 4864));
    EXPECT_THAT(sums(kHalfPairs[2]), ElementsAre(6718, 4337, 5013, 4127));
    EXPECT_THAT(sums(kHalfPairs[3]), ElementsAre(6718, 4337, 5925, 4864));

    std::array<int, 4> brightness = {};
    for (int side = 0; side < 4; ++side) {
        for (const Offset p : kBrightnessAreas[side]) {
            brightness[side] += at(p);
        }
    }
    EXPECT_THAT(brightness, ElementsAre(8925, 8779, 11448, 8443));
}

TEST_F(ReferenceStage, DirectionRunsAlongAnEdge) {
    const auto codesFor = [&](const std::function<bool(int y, int x)>& isDark) {
        // The coordinates are taken relative to (16, 18), the first pixel of a red or blue group,
        // so each edge below passes through that pixel.
        Samples plane([&](int y, int x) { return isDark(y - 16, x - 18) ? 100 : 900; });
        Codes codes(7);
        converter.cal_dir10x10_wb(&codes(16, 18), &plane(16, 18));
        // One call decides for the whole 2x2 group. A code that it failed to write would still be
        // 7.
        return std::array{codes(16, 18), codes(16, 19), codes(17, 18), codes(17, 19)};
    };
    EXPECT_THAT(codesFor([](int y, int x) { return x + y <= 0; }), Each(DIR_ANTI_DIAGONAL));
    EXPECT_THAT(codesFor([](int y, int x) { return x - y <= 0; }), Each(DIR_DIAGONAL));
    EXPECT_THAT(codesFor([](int y, int) { return y <= 0; }), Each(DIR_HORIZONTAL));
    EXPECT_THAT(codesFor([](int, int x) { return x <= 0; }), Each(DIR_VERTICAL));
}

TEST_F(ReferenceStage, LaterDirectionWinsATie) {
    const auto choice = [&](std::array<unsigned int, 4> costs) {
        return converter.GetDirDecision_min(costs.data());
    };
    EXPECT_EQ(choice({5, 5, 5, 5}), 3);
    EXPECT_EQ(choice({1, 1, 2, 3}), 1);
    EXPECT_EQ(choice({0, 1, 2, 3}), 0);
    // The costs compare as unsigned. Read as signed, UINT_MAX would be -1 and win at index 0.
    EXPECT_EQ(choice({UINT_MAX, 1, 1, 2}), 2);
}

TEST_F(ReferenceStage, DirectionSkipsAGroupWhoseFirstPixelIsFlat) {
    // A uniform plane makes all costs equal, so a group that is processed gets the direction that
    // wins ties, 3.
    Samples plane(500);
    Codes codes(7);
    codes(16, 18) = DIR_FLAT;
    // This is not the first pixel of its group, so the group is processed and the mark is
    // overwritten with 3. The mark at (16, 18) is a first pixel and protects its group, whose
    // other codes stay 7.
    codes(19, 17) = DIR_FLAT;
    converter.CalDir_coarse(codes.data(), plane.data());
    EXPECT_EQ(pictureOf([&](int dy, int dx) { return '0' + codes(16 + dy, 16 + dx); }),
              "7747 7777 3377 3377");
}

TEST_F(ReferenceStage, GreenEstimatesGiveTheWorkedNumbers) {
    using Estimate = int (Converter::*)(std::uint8_t*, std::int16_t*, int);
    const struct {
        Estimate estimate;
        // Indexed by direction code, with 4 for flat and 5 as a value that is no code. The first
        // four methods give 0 for it, while the green ones treat it like a direction and give 73.
        std::array<int, 6> byCode;
    } cases[] = {
        {&Converter::Case_48, {565, 657, 1240, 716, 803, 0}},
        {&Converter::Case_59, {223, 494, 279, 716, 587, 0}},
        {&Converter::Case_610, {551, 494, 1240, 1413, 814, 0}},
        {&Converter::Case_711, {565, 175, 279, 1413, 660, 0}},
        {&Converter::Case_Green_UL, {73, 73, 73, 73, 460, 73}},
        {&Converter::Case_Green_UR, {73, 73, 73, 73, 596, 73}},
        {&Converter::Case_Green_DL, {73, 73, 73, 73, 472, 73}},
        {&Converter::Case_Green_DR, {73, 73, 73, 73, 524, 73}},
    };
    // The two strengths differ, so that a mix-up between them can show in the numbers.
    converter.m_GhpfHVg = 7;
    converter.m_GhpfSBg = 11;
    Samples plane(jumble);
    for (const auto& [estimate, byCode] : cases) {
        std::array<int, 6> results = {};
        for (std::uint8_t code = 0; code < 6; ++code) {
            // The lone variable stands in for the code map, so an estimate may read no code but
            // the pixel's own. wrap16 is needed because just the low 16 bits of the result carry
            // the signed value.
            results[code] = wrap16((converter.*estimate)(&code, &plane(16, 16), 693));
        }
        EXPECT_EQ(results, byCode);
    }
}

TEST_F(ReferenceStage, NegativeGreenIsCarriedByTheLowBits) {
    Samples plane(-10);
    std::uint8_t code = DIR_ANTI_DIAGONAL;
    // Doubling -10 as an unsigned word and halving it again clears the top bit and gives
    // 0x7FFFFFF6. The second form is cut to 16 bits, and in both the low half reads as -10.
    EXPECT_EQ(converter.Case_48(&code, &plane(16, 16), 0), 0x7FFFFFF6);
    EXPECT_EQ(converter.Case_Green_UL(&code, &plane(16, 16), 0), 0xFFF6);
}

TEST_F(ReferenceStage, ColourDifferencesGiveTheWorkedNumbers) {
    // Subtracting 512 gives differences of both signs, so the rounding of negative sums is covered
    // too.
    Samples u([](int y, int x) { return jumble(y, x) - 512; });
    // Both planes start out equal, yet the results differ, because the two differences are
    // interpolated from different sites.
    Samples v = u;
    converter.Interpolation_UV(u.data(), v.data());
    const auto atSites = [](Samples& d) {
        return std::array{d(16, 17), d(16, 19), d(17, 16), d(17, 18),
                          d(18, 17), d(18, 19), d(19, 16), d(19, 18)};
    };
    EXPECT_THAT(atSites(u), ElementsAre(401, -504, 121, -22, -91, -177, -33, -372));
    EXPECT_THAT(atSites(v), ElementsAre(12, -72, -126, 139, 240, 164, -129, 228));
}

TEST_F(ReferenceStage, DesaturationGivesTheWorkedNumbers) {
    Samples green([](int y, int x) { return jumble(y, x) / 8; });
    Samples u(-100);
    Samples v(60);
    Samples weights(-1);
    converter.GetDesatW(weights.data(), u.data(), v.data(), green.data());
    // A detail of 597 and a colour of 100.
    EXPECT_EQ(weights(16, 17), 264 + 612);
    // In this order the sites with an even coordinate sum are green in the output; they need no
    // weight and stay unwritten.
    EXPECT_EQ(weights(16, 16), -1);

    Samples smoothed(-1);
    // The temporary plane lives until the call has returned.
    converter.boxfilter(smoothed.data(), Samples(jumble).data());
    EXPECT_EQ(smoothed(16, 17), 540);
    EXPECT_EQ(smoothed(16, 16), -1);
}

TEST_F(ReferenceStage, EveryOrderDrawsItsOwnColourDither) {
    // Of the fractions 0 to 1023, a dither of n rounds exactly n up.
    const auto ditherOf = [&](bool ofGain) {
        // One of the two products is isolated at a time. For the gain, a green of 1 is multiplied
        // by fraction / 1024 with no difference added; otherwise the difference is scaled by a
        // weight of 1 / 1024 and the gain is neutral.
        Samples green(ofGain ? 1 : 0);
        Samples weight(1);
        std::vector<int> dither;
        Image total(8, 8);
        for (int fraction = 0; fraction < 1024; ++fraction) {
            Samples difference(ofGain ? 0 : fraction);
            // Written after setOrder, since another RunHAL would replace these derived values.
            converter.t_iwb_r = converter.t_iwb_b = ofGain ? fraction : 1024;
            converter.t_pedestal_out = 0;
            Image out(8, 8);
            converter.EstRGB(out.data(), green.data(), difference.data(), difference.data(), nullptr,
                             weight.data());
            // Summing the outputs counts the fractions that were rounded up: a dither of 213 lifts
            // those from 811 to 1023, which are 213 of them.
            std::ranges::transform(total.samples, out.samples, total.samples.begin(), std::plus());
        }
        for (int y = 0; y < 4; ++y) {
            // The first red or blue column of the row: 1 in row 0 when the phase is 0, and 0 when
            // it is 1. The next one follows two columns on.
            const int x = (y + 1 + converter.m_diag_phase) % 2;
            dither.insert(dither.end(), {total(y, x), total(y, x + 2)});
        }
        return dither;
    };
    // Each list is a run of successive register states: 213 doubles to 426 and takes a feedback
    // bit, which makes 427.
    constexpr int a[] = {213, 427, 854, 684};
    constexpr int b[] = {645, 267, 534, 45};
    for (const int order : {0, 3}) {
        setOrder(order);
        EXPECT_THAT(ditherOf(false), ElementsAre(a[0], a[1], b[1], b[0], a[3], a[2], b[2], b[3]));
        EXPECT_THAT(ditherOf(true), ElementsAre(b[3], b[2], a[2], a[3], a[0], a[1], b[1], b[0]));
    }
    for (const int order : {1, 2}) {
        setOrder(order);
        EXPECT_THAT(ditherOf(false), ElementsAre(a[0], a[1], a[1], a[0], a[3], a[2], a[2], a[3]));
        EXPECT_THAT(ditherOf(true), ElementsAre(b[3], b[2], a[2], a[3], b[0], b[1], a[1], a[0]));
    }
}

TEST_F(ReferenceStage, OutputIsRaisedToZeroBeforeItMeetsItsBound) {
    Samples green(-10);
    Samples zero(0);
    converter.t_pedestal_out = 0;
    // Raised first, -10 becomes 0, and the bound of -5 then lowers it to 0xFFFB. In the opposite
    // order the second case would end at 0.
    for (const auto& [bound, expected] : {std::pair{500, 0}, {-5, 0xFFFB}}) {
        converter.m_out_clamp_max = bound;
        Image out(8, 8, 7);
        converter.EstRGB(out.data(), green.data(), zero.data(), zero.data(), nullptr, zero.data());
        EXPECT_THAT(out.samples, Each(expected)) << bound;
    }
}

// The orders 1 and 2 have no pipeline to be compared with.
TEST_F(ReferenceStage, ChainKeepsAPlainColourInEveryOrder) {
    const auto orange = [](int, int) { return testkit::Colour{600, 380, 290}; };
    converter.m_wb_r = testkit::kRedGain;
    converter.m_wb_b = testkit::kBlueGain;
    for (int order = 0; order < 4; ++order) {
        converter.m_pix_order = order;
        // The chain removes 16 samples on each side and leaves 23x18, neither a multiple of the
        // four-pixel unit, so incomplete units at the edges are covered as well.
        const Image frame = runChain(converter, testkit::quarnixFrame(orange, 32 + 23, 32 + 18, order)).frame;
        const Image truth = testkit::bayerFrame(orange, 23, 18, order);
        for (std::size_t i = 0; i < truth.samples.size(); ++i) {
            // At most 1008/1024 of a colour difference survives.
            ASSERT_NEAR(frame.samples[i], truth.samples[i], 3) << "order " << order << ", sample " << i;
        }
    }
}

TEST_F(ReferenceStage, StaysInsidePlanesOfAnySizeWithAnyValues) {
    for (int i = 0; i < 4 * 26; ++i) {
        // The extreme changes every round and the order repeats every four, so twelve rounds bring
        // every order together with every extreme.
        const int extreme = i % 3 == 0 ? INT_MIN : i % 3 == 1 ? INT_MAX : -1;
        Converter& c = converter;
        c.m_wb_r = c.m_pedestal_in = c.m_pedestal_out = c.m_GhpfHVg = c.m_GhpfSBg = extreme;
        c.m_sharech_wmult = c.m_interch_wmult = c.m_intrach_wmult = extreme;
        c.m_half_dir_same_th = c.m_half_dir_diff_th = c.m_half_dir_diff_max = c.m_half_dir_hv_power = extreme;
        // A gain of 1 gives the largest inverse a positive gain can have, 1048576.
        c.m_wb_b = 1;
        c.m_pix_order = i % 4;
        // With no margin, the plane ends where the frame does, and a tap that strays past the edge
        // leaves the buffer.
        c.m_margin = 0;
        const int size = 1 + i / 4;
        prepare(c, size, size);

        // One byte per code here and two per sample below, with no spare room.
        const GuardedBuffer map(size * size);
        const GuardedBuffer first(2 * size * size);
        const GuardedBuffer second(2 * size * size);
        auto* in = first.data<std::int16_t>();
        auto* out = second.data<std::int16_t>();
        for (int k = 0; k < size * size; ++k) {
            // The products reach 65280, and those above 32767 wrap to negative samples.
            in[k] = wrap16(64 * jumble(k / size, k % size));
        }
        c.FlatDetection_dev(map.data(), first.data<std::uint16_t>());
        c.WBGainProc(in);
        c.CalDir_coarse(map.data(), in);
        // Only the memory accesses matter from here on, so planes are shared between arguments
        // that the real chain keeps apart.
        c.EstGUV_onRB(map.data(), in, out, out, out);
        c.Interpolation_UV(in, out);
        c.GetDesatW(out, in, in, in);
        c.boxfilter(out, in);
        c.EstRGB(second.data<std::uint16_t>(), in, in, in, nullptr, in);
        // Whatever the tuning, the last stage must have written every sample within the 10-bit
        // range.
        ASSERT_THAT(std::vector(out, out + size * size),
                    Each(testing::AllOf(testing::Ge(0), testing::Le(1023))));
    }
}

}  // namespace
}  // namespace quarnix::test
