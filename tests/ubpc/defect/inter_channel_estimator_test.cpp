/*
 * Checks how the estimator levels the four channels of a patch to the centre one, and the
 * reciprocal table its ratio mode divides with. Each case gives one mean and one sample per
 * channel, patchOf spreads the samples over the patch, and a single run rewrites both the means
 * and the patch in place. The reciprocal tests stand apart from the estimator, so a wrong table
 * entry shows up there directly.
 */
#include "ubpc/defect/inter_channel_estimator.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "ubpc/patch.h"
#include "ubpc/reciprocal.h"

namespace quarnix {
namespace {

using Estimator = CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B;
using PerChannel = std::array<int, 4>;

Patch patchOf(const PerChannel& samples) {
    // The centre block and the corners take entry 0, blocks beside the centre entry 1, and blocks
    // above and below it entry 2.
    constexpr std::array kOffCentre = {0, 1, 1, 0, 0, 1, 1, 0};
    Patch patch;
    for (int index = 0; index < kPatchSize; ++index) {
        patch[index] = samples[2 * kOffCentre[index / 8] + kOffCentre[index % 8]];
    }
    return patch;
}

TEST(InterChannelEstimator, LevelsEachChannelByItsMean) {
    // Means are first divided by 4. In difference mode the last sample becomes 500 + 4 * (100 -
    // 101) - 8 = 488. Greens of 401 and 398 are 3 apart: a limit of 8 makes both 100, a limit of 3
    // leaves 100 and 99. In ratio mode 700 * 5 * 819 >> 12 gives 699, not 700. A mean beyond the
    // table uses its last entry, 1000 * 51 >> 14 = 3, and a negative one uses entry 0.
    struct Case {
        const char* name;
        Estimator::Regs_quarn_inter_channel_estimation regs;
        int channel;
        PerChannel means;
        PerChannel samples;
        PerChannel meansAfter;
        PerChannel samplesAfter;
    } cases[] = {
        // clang-format off
        {"difference", {0, 99, 0}, 0, {400, 200, 800, 404}, {5, 900, 300, 500},
                                      {100, 50, 200, 101}, {0, 1023, 0, 488}},
        {"red balanced", {1, 4, 0}, 1, {300, 400, 520, 302}, {500, 500, 500, 500},
                                       {75, 130, 130, 75}, {492, 272, 272, 492}},
        {"green balanced", {1, 8, 0}, 3, {401, 400, 520, 398}, {500, 500, 500, 500},
                                         {100, 100, 130, 100}, {492, 492, 372, 492}},
        {"too unlike to balance", {1, 3, 0}, 0, {401, 400, 520, 398}, {500, 500, 500, 500},
                                                {100, 100, 130, 99}, {492, 492, 372, 496}},
        {"ratio", {0, 0, 1}, 0, {20, 3, 64, 12}, {700, 100, 800, 300},
                                {5, 0, 16, 3}, {699, 500, 250, 500}},
        {"ratio saturates", {0, 0, 1}, 0, {1024, 20, 1283, 512}, {800, 800, 1000, 100},
                                          {256, 5, 320, 128}, {800, 1023, 796, 200}},
        {"means beyond the table", {1, 9, 1}, 0, {4, INT_MAX, -4, INT_MIN}, {7, 1000, 7, 7},
                                                 {1, INT_MAX / 4, -1, INT_MIN / 4}, {7, 3, 7, 7}},
        // clang-format on
    };
    for (Case& c : cases) {
        Patch patch = patchOf(c.samples);
        Estimator(&c.regs).Run_Slim_uBPC_quarn_inter_channel_estimation(patch.data(), nullptr, c.channel,
                                                                        c.means.data());
        EXPECT_EQ(c.means, c.meansAfter) << c.name;
        EXPECT_EQ(patch, patchOf(c.samplesAfter)) << c.name;
    }
}

TEST(Reciprocals, AreWithinOnePercent) {
    for (int i = 1; i <= kMaxReciprocalIndex; ++i) {
        EXPECT_NEAR(1.0 * i * recip_table[i].multiplier / (1 << recip_table[i].shift), 1.0, 0.01) << i;
    }
}

// Ratio mode rounds as these pairs do, so they are pinned and not only close.
TEST(Reciprocals, HoldTheirKnownPairs) {
    // Entry 257 holds 1/256, which is within one percent; a closer pair would pass the test above
    // and still change rounded samples.
    const struct {
        int index;
        int multiplier;
        int shift;
    } pairs[] = {{0, 1, 0},   {1, 1, 0},      {2, 1, 1},   {3, 683, 11}, {5, 819, 12}, {15, 1092, 14},
                 {17, 30, 9}, {129, 127, 14}, {255, 2, 9}, {256, 1, 8},  {257, 1, 8},  {320, 51, 14}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(recip_table[pair.index].multiplier, pair.multiplier) << pair.index;
        EXPECT_EQ(recip_table[pair.index].shift, pair.shift) << pair.index;
    }
    for (int power = 1; power <= 256; power *= 2) {
        // A multiplier of 1 leaves a pure shift, so dividing by a power of two is exact apart from
        // truncation.
        EXPECT_EQ(recip_table[power].multiplier, 1) << power;
    }
}

}  // namespace
}  // namespace quarnix
