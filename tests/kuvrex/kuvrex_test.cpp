/*
 * Exercises SCBPC_quarn_run, which fills in the masked cells of a 16 by 16 window, on synthetic
 * charts, flat colours and random floats. A Window holds the arrays that one call reads and
 * writes: a test sets values, masks cells and calls run(), which clears the output and passes
 * pointers into the Window. relativeError() compares the result with the truth and with the plain
 * estimate of yardstick(). SCBPC_quarn_init has to succeed first, so the fixture calls it before
 * each test and SCBPC_quarn_deinit after it.
 */
#include "kuvrex.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "testkit/random.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"

namespace quarnix {
namespace {

using testing::AllOf;
using testing::Each;
using testing::FloatNear;
using testing::Ge;
using testing::Le;
using testing::Pointwise;

constexpr int kSide = 16;
constexpr int kCells = kSide * kSide;
// Lies outside the 0 to 1023 that a repaired cell may have, so an untouched cell cannot pass for a
// result.
constexpr float kUnwritten = -1;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNan = std::numeric_limits<float>::quiet_NaN();

using Cells = std::array<float, kCells>;

struct Block {
    int top;
    int left;
    int height;
    int width;
};

// 0 is green, 1 red and 2 blue.
int colourAt(int cell, int phase) {
    // Rows and columns pair up one cell late: 0 stands alone, then come 1 and 2, 3 and 4 and so
    // on, so colours form 2 by 2 groups with a period of four. The phase flips the row bit, the
    // column bit or both, and the remainder turns code 3 into a second green. In phase 0 cell (5,
    // 5) has both bits set, giving 3 and so green; in phase 1 it gives 2, blue.
    return (((cell / kSide + 1) / 2 % 2 * 2 + (cell % kSide + 1) / 2 % 2) ^ (phase & 3)) % 3;
}

struct Window {
    int phase = 0;
    std::array<float, 3> ratios = {testkit::kRedGain / 1024.0F, 1, testkit::kBlueGain / 1024.0F};
    Cells values{};
    Cells mask{};
    Cells output{};

    void blank(Block block) {
        for (int y = block.top; y < block.top + block.height; ++y) {
            for (int x = block.left; x < block.left + block.width; ++x) {
                values[y * kSide + x] = 0;
                mask[y * kSide + x] = 1;
            }
        }
    }

    SCBPC_params_run record() {
        // The record only points into this Window, so it must not outlive it or be used for a
        // copy.
        return {phase, ratios[0], ratios[1], ratios[2], 0, values.data(), mask.data(), output.data()};
    }

    int run() {
        output.fill(kUnwritten);
        SCBPC_params_run params = record();
        return SCBPC_quarn_run(params);
    }
};

Window flatWindow(int phase, std::array<float, 3> levels) {
    Window window{.phase = phase};
    for (int i = 0; i < kCells; ++i) {
        window.values[i] = levels[colourAt(i, phase)];
    }
    return window;
}

// Windows from all over the chart, in all four phases.
std::vector<Window> chartWindows(int noise) {
    testkit::Image frame = testkit::quarnixFrame(testkit::chart, 768, 768, 0);
    testkit::addNoise(frame, noise, 1);
    std::vector<Window> windows;
    for (int top = 1; top + kSide <= frame.height; top += 34) {
        for (int left = 1; left + kSide <= frame.width; left += 34) {
            // A step of 34 is 2 modulo 4, so bit 1 of each origin flips from one window to the
            // next: tops 1, 35 and 69 give 0, 2 and 0.
            Window& window = windows.emplace_back(Window{.phase = (top & 2) | (left >> 1 & 1)});
            for (int i = 0; i < kCells; ++i) {
                window.values[i] = frame(top + i / kSide, left + i % kSide);
            }
        }
    }
    return windows;
}

// The mean of the healthy cells of the same colour, weighted by distance^-4.
double yardstick(const Window& window, int cell) {
    double sum = 0;
    double weights = 0;
    for (int i = 0; i < kCells; ++i) {
        if (window.mask[i] == 0 && colourAt(i, window.phase) == colourAt(cell, window.phase)) {
            const int dy = i / kSide - cell / kSide;
            const int dx = i % kSide - cell % kSide;
            // The squared distance is squared again, so a cell two columns away weighs 1/16. The
            // cell asked for must be masked, as only then does the loop skip it and avoid a
            // division by zero.
            const double weight = 1.0 / ((dy * dy + dx * dx) * (dy * dy + dx * dx));
            sum += weight * window.values[i];
            weights += weight;
        }
    }
    return sum / weights;
}

// The repair's RMS error as a share of the yardstick's.
double relativeError(const std::vector<Window>& windows, const std::vector<Block>& blocks) {
    double repairError = 0;
    double yardstickError = 0;
    for (const Window& truth : windows) {
        Window window = truth;
        for (const Block block : blocks) {
            window.blank(block);
        }
        EXPECT_EQ(window.run(), 1);
        for (int i = 0; i < kCells; ++i) {
            if (window.mask[i] != 0) {
                repairError += std::pow(window.output[i] - truth.values[i], 2);
                yardstickError += std::pow(yardstick(window, i) - truth.values[i], 2);
            }
        }
    }
    // Both sums run over the same cells, so their counts cancel, and a result of 0.6 stands for 40
    // percent less RMS error than the yardstick has.
    return std::sqrt(repairError / yardstickError);
}

class Kuvrex : public testing::Test {
protected:
    void SetUp() override {
        SCBPC_params_init params{0, 2, 0, 0};
        ASSERT_EQ(SCBPC_quarn_init(params), 1);
    }
    void TearDown() override { SCBPC_quarn_deinit(); }
};

TEST_F(Kuvrex, BeatsTheDistanceWeightedMean) {
    const struct {
        const char* name;
        std::vector<Block> blocks;
        double limit;
    } cases[] = {
        {"2x4", {{7, 5, 2, 4}}, 0.6},
        {"4x2", {{5, 7, 4, 2}}, 0.6},
        {"4x4", {{5, 5, 4, 4}}, 0.6},
        {"four groups of one colour", {{5, 5, 2, 2}, {5, 9, 2, 2}, {9, 5, 2, 2}, {9, 9, 2, 2}}, 0.8},
        {"6x6", {{5, 5, 6, 6}}, 0.8},
        {"at the rim", {{0, 0, 3, 3}, {15, 6, 1, 4}}, 0.8},
    };
    const std::vector<Window> windows = chartWindows(4);
    for (const auto& [name, blocks, limit] : cases) {
        EXPECT_LE(relativeError(windows, blocks), limit) << name;
    }
}

TEST_F(Kuvrex, RestoresFlatColoursWhateverThePhaseRatiosAndMask) {
    for (const std::array<float, 3> levels : {std::array<float, 3>{608, 208, 400}, {64, 0, 1023}}) {
        for (const int phase : {0, 1, 2, 3, 77, -2, INT_MIN}) {
            for (const float ratio : {1.8F, 0.0F, -1.0F, 1e-40F, 1e38F, kInfinity, kNan}) {
                SCOPED_TRACE(testing::Message() << "phase " << phase << ", ratio " << ratio);
                const Window truth = flatWindow(phase, levels);
                Window window = truth;
                window.ratios = {ratio, 1, ratio};
                window.blank({5, 5, 4, 4});
                // These lines have to follow blank(), which would set the cells back to 1 and 0.
                // Any mask but 0 marks a cell, whatever its sign or size, and a NaN in a masked
                // cell must not reach the output.
                window.mask[5 * kSide + 5] = -3;
                window.mask[5 * kSide + 6] = 2e9F;
                window.values[5 * kSide + 7] = kNan;
                ASSERT_EQ(window.run(), 1);
                EXPECT_THAT(window.output, Pointwise(FloatNear(0.05F), truth.values));
            }
        }
    }
}

TEST_F(Kuvrex, KeepsHealthyCellsAndStaysInRangeOnHostileWindows) {
    testkit::Random random(1);
    const auto anyFloat = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random.next())); };
    for (int percentMasked = 0; percentMasked <= 90; ++percentMasked) {
        Window window{.phase = percentMasked, .ratios = {anyFloat(), anyFloat(), anyFloat()}};
        for (int i = 0; i < kCells; ++i) {
            // Even cells hold values in range and can be compared exactly below; odd cells may be
            // NaN, infinite or far out of range, even when they count as healthy.
            window.values[i] = i % 2 == 0 ? random.between(0, 1023) : anyFloat();
            window.mask[i] = random.between(0, 99) < percentMasked ? anyFloat() : 0;
        }
        ASSERT_EQ(window.run(), 1);
        EXPECT_THAT(window.output, Each(AllOf(Ge(0), Le(1023))));
        for (int i = 0; i < kCells; i += 2) {
            EXPECT_TRUE(window.mask[i] != 0 || window.output[i] == window.values[i]) << "cell " << i;
        }
    }
}

TEST_F(Kuvrex, NeedsOneHealthyCellOfEachColour) {
    const Window truth = flatWindow(0, {608, 208, 400});
    Window window = truth;
    window.mask.fill(1);
    // In phase 0 cells 0 and 1 are green and red, which leaves blue without a healthy cell; cell
    // kSide, the first of row 1, supplies it below.
    window.mask[0] = window.mask[1] = 0;
    EXPECT_EQ(window.run(), 0);
    EXPECT_THAT(window.output, Each(kUnwritten));

    window.mask[kSide] = 0;
    EXPECT_EQ(window.run(), 1);
    EXPECT_THAT(window.output, Pointwise(FloatNear(0.05F), truth.values));
}

TEST_F(Kuvrex, RefusesNullArraysAndCallsAfterDeinit) {
    Window window;
    for (const auto array :
         {&SCBPC_params_run::win_values, &SCBPC_params_run::win_mask, &SCBPC_params_run::win_output}) {
        SCBPC_params_run params = window.record();
        params.*array = nullptr;
        EXPECT_EQ(SCBPC_quarn_run(params), 0);
    }
    // Succeeds in between, so the refusal after the deinit comes from the deinit and not from the
    // window or the null arrays. TearDown then calls deinit a second time.
    EXPECT_EQ(window.run(), 1);
    SCBPC_quarn_deinit();
    EXPECT_EQ(window.run(), 0);
    EXPECT_THAT(window.output, Each(kUnwritten));
}

// The hash is this code's own, taken on x86-64: it shows that builds agree, not that they are right.
TEST_F(Kuvrex, GivesTheSameBitsOnEveryProcessor) {
    std::uint64_t hash = 0;
    for (Window& window : chartWindows(4)) {
        window.blank({5, 5, 4, 4});
        window.blank({11, 8, 1, 3});
        ASSERT_EQ(window.run(), 1);
        for (const float value : window.output) {
            hash = testkit::scramble(hash + std::bit_cast<std::uint32_t>(value));
        }
    }
    EXPECT_EQ(hash, 0xB370C099FE28A419U);
}

}  // namespace
}  // namespace quarnix
