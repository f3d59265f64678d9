/*
 * Checks the value that replaces a defective pixel, in two steps. The first test forces a
 * replacement on a patch of uneven samples, so the result shows which neighbours were averaged.
 * The second surrounds the pixel with equal samples, which makes the estimate known, and varies
 * the registers to see whether the sample, the estimate or a fixed value comes out.
 */
#include "ubpc/defect/replacement.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ubpc/defect/direction_estimator.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

using Replacement = CSW_UBPC_QUARN_BP_CORRECTION_V1P0B;
using Regs = Replacement::Regs_quarn_bp_correction;

TEST(Replacement, EstimatesFromUnmarkedNeighbours) {
    // Without a direction the result is the mean of the four directional means, each already
    // truncated. One marked neighbour leaves the opposite one alone. With 18 and 36 both marked
    // the next pixels out, 9 and 45, are averaged, and 9 is used although it is marked too.
    const struct {
        BpcDirection direction;
        std::vector<int> marked;
        int estimate;
    } cases[] = {
        {BPC_DIR_HORIZONTAL, {}, (169 + 196) / 2},
        {BPC_DIR_VERTICAL, {}, (90 + 306) / 2},
        {BPC_DIR_ANTI_DIAGONAL, {}, (100 + 289) / 2},
        {BPC_DIR_DIAGONAL, {}, (81 + 324) / 2},
        {BPC_DIR_NONE, {}, (182 + 198 + 194 + 202) / 4},
        {BPC_DIR_VERTICAL, {19}, 306},
        {BPC_DIR_VERTICAL, {35}, 90},
        {BPC_DIR_DIAGONAL, {9, 18, 36}, (20 + 506) / 2},
    };
    Patch patch;
    for (int index = 0; index < kPatchSize; ++index) {
        patch[index] = index * index / 4;
    }
    for (const auto& c : cases) {
        Patch marks{};
        for (const int index : c.marked) {
            marks[index] = 1;
        }
        // The final 1 forces the replacement; a tolerance of 1023 would otherwise keep the sample.
        EXPECT_EQ(Replacement().Run_Slim_uBPC_quarn_correction(&patch[27], &marks[27], c.direction, 1023, 1),
                  c.estimate)
            << "case " << &c - cases;
    }
}

TEST(Replacement, ChoosesBetweenSampleEstimateAndFixedValues) {
    // With a tolerance of 10 around 500, the sample 510 stays while 511 and 489 are replaced. A
    // zero sample is passed as a known defect, so it is replaced even when the estimate is 5.
    // Under kFixed these two kinds give 11 and 22, but 505 is still kept.
    constexpr Regs kPlain = {0, 11, 1, 0, 22, {}, 0, 64, 1000};
    constexpr Regs kStatic = {0, 11, 0, 1, 22, {}, 0, 64, 1000};
    constexpr Regs kFixed = {1, 11, 1, 1, 22, {}, 1, 64, 1000};
    constexpr Regs kClip = {0, 11, 1, 0, 22, {}, 1, 64, 1000};
    // Limits at both ends of int leave no room for arithmetic on them in 32 bits.
    constexpr Regs kWideClip = {0, 11, 1, 0, 22, {}, 1, INT_MIN, INT_MAX};
    struct Case {
        Regs regs;
        std::int16_t estimate;
        std::int16_t sample;
        int result;
    } cases[] = {
        {kPlain, 500, 510, 510},    {kPlain, 500, 511, 500},    {kPlain, 500, 489, 500},
        {kPlain, 5, 0, 5},          {kStatic, 500, 900, 900},   {kStatic, 500, 0, 500},
        {kFixed, 500, 0, 11},       {kFixed, 500, 900, 22},     {kFixed, 500, 505, 505},
        {kClip, 500, 1020, 980},    {kClip, 500, 900, 900},     {kClip, 995, 1020, 995},
        {kClip, 1000, 1020, 1000},  {kClip, 500, 10, 500},      {kClip, 100, 40, 88},
        {kClip, 60, 5, 60},         {kClip, 60, 1020, 980},     {kClip, 1010, 900, 900},
        {kWideClip, 500, 900, 900}, {kWideClip, 500, 100, 500},
    };
    for (Case& c : cases) {
        Patch patch;
        patch.fill(c.estimate);
        patch[36] = c.sample;
        Patch marks{};
        EXPECT_EQ(Replacement(&c.regs).Run_Slim_uBPC_quarn_correction(&patch[36], &marks[36], BPC_DIR_NONE,
                                                                      10, c.sample == 0),
                  c.result)
            << "case " << &c - cases;
    }
}

}  // namespace
}  // namespace quarnix
