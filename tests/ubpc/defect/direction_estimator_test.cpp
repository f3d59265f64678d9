/*
 * Builds 8 by 8 patches whose smoothest direction is known and checks which direction the
 * estimator names. The patch makers fill samples row by row, directionOf runs one estimate on
 * copies, and weightOf uses the estimator as a probe that reads out the weight of a single pixel
 * pair. The first register acts as a floor for the largest shifted sum, the second as a bound that
 * the contrast has to exceed, and the third settles straight against slanted directions.
 */
#include "ubpc/defect/direction_estimator.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "ubpc/patch.h"

namespace quarnix {
namespace {

using Estimator = CSW_UBPC_QUARN_DIRECTION_V1P0B;
using Regs = Estimator::Regs_quarn_direction;

Patch patchOf(const std::function<int(int row, int column)>& sample) {
    Patch patch;
    for (int index = 0; index < kPatchSize; ++index) {
        patch[index] = sample(index / 8, index % 8);
    }
    return patch;
}

Patch ramp(int down, int right) {
    return patchOf([=](int row, int column) { return 400 + down * row + right * column; });
}

int directionOf(Regs regs, Patch patch, Patch marks = {}, std::uint16_t channel = 0) {
    return Estimator(&regs).Run_Slim_uBPC_quarn_direction(patch.data(), &channel, 1024, marks.data());
}

// On a ramp the mean differences are |right|, |down|, 1.5 |down - right| and 1.5 |down + right|.
TEST(DirectionEstimator, FollowsTheSmoothestDirection) {
    // With down 20 and right 0 the means are 0, 20, 30 and 30, so the straight contrast is 20: it
    // exceeds a bound of 19 but not one of 20. The bound of -1 lets the zero contrast of a flat
    // patch through, which shows how ties fall.
    const struct {
        int down;
        int right;
        Regs regs;
        BpcDirection direction;
    } cases[] = {
        {20, 0, {0, 4, 4}, BPC_DIR_HORIZONTAL},
        {0, 20, {0, 4, 4}, BPC_DIR_VERTICAL},
        {20, 20, {0, 4, 4}, BPC_DIR_ANTI_DIAGONAL},
        {20, -20, {0, 4, 4}, BPC_DIR_DIAGONAL},
        // The largest sum is 34 * 20, or 42 after the shift.
        {20, 0, {43, 4, 4}, BPC_DIR_NONE},
        {20, 0, {42, 4, 4}, BPC_DIR_HORIZONTAL},
        {20, 0, {0, 20, 4}, BPC_DIR_NONE},
        {20, 0, {0, 19, 4}, BPC_DIR_HORIZONTAL},
        // 10, 30, 30 and 60: the slanted contrast is 10 higher, the straight direction smoother.
        {30, 10, {0, 4, 10}, BPC_DIR_ANTI_DIAGONAL},
        {30, 10, {0, 4, 11}, BPC_DIR_HORIZONTAL},
        // All equal.
        {0, 0, {0, -1, 0}, BPC_DIR_VERTICAL},
        {0, 0, {0, -1, 1}, BPC_DIR_DIAGONAL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionOf(c.regs, ramp(c.down, c.right)), c.direction) << "case " << &c - cases;
    }
}

TEST(DirectionEstimator, LeavesOutMarkedPixels) {
    Patch patch = ramp(0, 4);
    patch[27] = 1023;
    Patch marks{};
    marks[27] = 1;
    EXPECT_NE(directionOf({0, 1, 0}, patch), BPC_DIR_VERTICAL);
    EXPECT_EQ(directionOf({0, 1, 0}, patch, marks), BPC_DIR_VERTICAL);

    // With every pixel marked no pair is left to compare, so no direction may be named.
    marks.fill(1);
    EXPECT_EQ(directionOf({0, 0, 0}, patch, marks), BPC_DIR_NONE);
}

TEST(DirectionEstimator, SumsFullScaleStripesWithoutOverflow) {
    // The vertical sum is 34 * 1023 = 34782, too large for a signed 16-bit value. Shifted it is
    // 2173, so a floor of 2173 passes and 2174 does not.
    const Patch stripes = patchOf([](int row, int) { return row % 2 * 1023; });
    EXPECT_EQ(directionOf({34 * 1023 / 16, 4, 4}, stripes), BPC_DIR_HORIZONTAL);
    EXPECT_EQ(directionOf({34 * 1023 / 16 + 1, 4, 4}, stripes), BPC_DIR_NONE);
}

// With only two pixels unmarked, 16 apart, the level factor that first finds the patch flat is 1 + their
// weight.
int weightOf(int first, int second, std::uint16_t channel) {
    Patch patch{};
    Patch marks;
    marks.fill(1);
    marks[first] = marks[second] = 0;
    patch[first] = 16;
    int weight = 0;
    // A difference of 16 cancels the shift by 4: a pair of weight 2 passes the floors 1 and 2,
    // fails at 3 and returns 2. The cap keeps the loop finite.
    while (weight < 9 && directionOf({weight + 1, -1, 0}, patch, marks, channel) != BPC_DIR_NONE) {
        ++weight;
    }
    return weight;
}

TEST(DirectionEstimator, PairsOnlyPixelsOfOneColour) {
    for (std::uint16_t centre = 0; centre < 4; ++centre) {
        const auto colourAt = [&](int row, int column) {
            const int channel = colourChannel(row - 3, column - 3, centre);
            // Greens share one value, so a pair across two green channels counts as one colour.
            return isGreen(channel) ? 0 : channel;
        };
        const std::array<std::array<int, 3>, 4> stepsAndTotals = {
            {{0, 1, 32}, {1, 0, 34}, {1, -1, 22}, {1, 1, 22}}};
        for (const auto& [down, right, expectedTotal] : stepsAndTotals) {
            int total = 0;
            for (int row = 0; row + down < 8; ++row) {
                // For a step to the left the columns start at 1, which keeps the second pixel
                // inside the patch.
                for (int column = std::max(0, -right); column + std::max(0, right) < 8; ++column) {
                    const int weight =
                        weightOf(patchIndex(row, column), patchIndex(row + down, column + right), centre);
                    EXPECT_EQ(weight != 0, colourAt(row, column) == colourAt(row + down, column + right))
                        << centre << ": " << row << ", " << column;
                    total += weight;
                }
            }
            EXPECT_EQ(total, expectedTotal);
        }
    }
}

}  // namespace
}  // namespace quarnix
