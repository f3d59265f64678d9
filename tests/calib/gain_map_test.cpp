/*
 * Runs the gain map initialiser on synthetic calibration blocks and compares the maps it writes. A
 * block holds coarse grids of one-byte gains; the initialiser decodes them, interpolates between
 * the points and writes one map after another in the requested orientation. The run helpers set
 * the parameters, start the call and collect result, status and maps, with a guard value behind
 * the buffer. Status 1 or 2 means the maps came from the block, 0 a bypass, and 3 to 5 a block
 * that could not be used, in which case the maps become unity.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "calib/gain_map_initialiser.h"
#include "testkit/calibration_block.h"

namespace quarnix {
namespace {

using Initialiser = CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1;
using Gains = std::vector<std::uint16_t>;
using testing::Each;
using testing::ElementsAre;
using testkit::ByteOrder;
using testkit::Calibration;
using testkit::calibrationBlock;

constexpr std::uint16_t kUntouched = 0xABCD;

struct Request {
    int count;
    int width;
    int height;
    int orientation = 0;
    int bypass = 0;
};

struct Outcome {
    int result;
    int status;
    Gains maps;
};

// The buffer is one gain longer than stated, and that last gain must survive, which catches a
// write past the end. The status starts at -1, a value no test expects, so a call that leaves it
// unset is noticed.
Outcome run(std::vector<std::uint8_t> block, Request request, int bufferGains) {
    Initialiser initialiser;
    initialiser.ggc_param(static_cast<int>(block.size()), request.count, request.width, request.height);
    initialiser.orientation = request.orientation;
    initialiser.bypass = request.bypass;

    Outcome outcome = {0, -1, Gains(bufferGains + 1, kUntouched)};
    outcome.result = initialiser.Run_Slim_uBPC_quarn_ggc_initialize(block.data(), outcome.maps.data());
    initialiser.Get_Status(&outcome.status);
    EXPECT_EQ(outcome.maps.back(), kUntouched);
    outcome.maps.pop_back();
    return outcome;
}

// Sizes the buffer exactly to the request. Only for requests whose product fits an int; the others
// pass their own size.
Outcome run(const std::vector<std::uint8_t>& block, Request request) {
    return run(block, request, request.count * request.width * request.height);
}

// 2 x 2 points, 4 and 2 cells apart, on the plane 4000 + 10 x + 100 y.
Calibration slope(int tables = 1) {
    // A byte counts 256ths of the range from 4000 to 4256, so here it adds its own value: 40 gives
    // 4040 at x = 4, and 200 gives 4200 at y = 2.
    return {2, 2, 4, 2, std::vector<testkit::GainTable>(tables, {4000, 4256, {0, 40, 200, 240}})};
}

TEST(GainMaps, FollowTheOrientation) {
    // The map is centred on the 4 x 2 cells that the grid spans, so it begins (4 - 2) / 2 = 1
    // column in and in row 0, where the plane is 4010. Orientation 1 mirrors across, 2 down, 3
    // both, and 7 acts like 0.
    const std::pair<int, Gains> cases[] = {
        {0, {4010, 4020, 4110, 4120}}, {1, {4020, 4010, 4120, 4110}}, {2, {4110, 4120, 4010, 4020}},
        {3, {4120, 4110, 4020, 4010}}, {7, {4010, 4020, 4110, 4120}},
    };
    for (const auto& [orientation, expected] : cases) {
        EXPECT_EQ(run(calibrationBlock(slope()), {1, 2, 2, orientation}).maps, expected) << orientation;
    }
}

TEST(GainMaps, ReachTheLastGridPoint) {
    // The largest map this grid can serve. Its last column and row lie on the last grid points,
    // which have no further neighbour to interpolate with.
    const Outcome outcome = run(calibrationBlock(slope(), ByteOrder::kLittleEndian), {1, 5, 3});
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.maps, ElementsAre(4000, 4010, 4020, 4030, 4040, 4100, 4110, 4120, 4130, 4140, 4200,
                                          4210, 4220, 4230, 4240));
}

TEST(GainMaps, WithoutATableKeepTheirContent) {
    Calibration calibration = slope(2);
    calibration.tables[1] = {5000, 5256, {0, 4, 0, 0}};
    // Four maps are requested but the block has two tables, which is still a success. The 2 in
    // bypass does not count as a bypass; the value 1 does.
    const Outcome outcome = run(calibrationBlock(calibration), {4, 1, 1, 0, 2});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.maps, ElementsAre(4010, 5001, kUntouched, kUntouched));
}

TEST(GainMaps, SurviveTheWidestSpacingAndHighestGain) {
    // The product of two spacings and a gain is far beyond 32 bits here, yet the flat grid must
    // come back unchanged.
    const Calibration calibration = {2, 2, 65535, 65535, {{65535, 65535, {0, 0, 0, 0}}}};
    EXPECT_THAT(run(calibrationBlock(calibration), {1, 3, 3}).maps, Each(65535));
}

TEST(GainMaps, RecoverASmoothGainField) {
    constexpr int kWidth = 248;
    constexpr int kHeight = 186;
    // Maps differ by 500, far more than the tolerance of 8, so taking a map from the wrong table
    // cannot go unnoticed.
    const auto field = [](int map, int y, int x) {
        return 6000 + 500 * map + ((x - 100) * (x - 100) + (y - 90) * (y - 90)) / 32;
    };
    const Gains maps =
        run(calibrationBlock(testkit::sampledCalibration(field, 3, kWidth, kHeight)), {3, kWidth, kHeight})
            .maps;
    for (int i = 0; i < 3 * kWidth * kHeight; ++i) {
        ASSERT_NEAR(maps[i], field(i / (kWidth * kHeight), i / kWidth % kHeight, i % kWidth), 8) << i;
    }
}

TEST(GainMaps, AreUnityOnBypassAndForAnUnusableBlock) {
    // Edits come before the block is built, so its mark and checksum still fit and the rejection
    // is due to the contents. The flipped helper changes a finished block instead.
    const auto edited = [](auto edit) {
        Calibration calibration = slope();
        edit(calibration);
        return calibrationBlock(calibration);
    };
    const auto flipped = [](int offset) {
        auto block = calibrationBlock(slope());
        block[offset] ^= 1;
        return block;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> block;
        Request request;
        int status;
    };
    // The grid reaches 5 x 3 samples, so 6 across or 4 down is too much. The spacing cases ask for
    // 1 x 1 maps, to keep the map size from being the reason. More tables than maps is an error,
    // while fewer is not.
    const Case cases[] = {
        {"bypass", calibrationBlock(slope()), {2, 3, 2, 0, 1}, 0},
        {"bad mark", flipped(0), {2, 3, 2}, 3},
        {"bad checksum", flipped(64), {2, 3, 2}, 4},
        {"no block", {}, {2, 3, 2}, 5},
        {"too many tables", calibrationBlock(slope(3)), {2, 3, 2}, 5},
        {"map too wide", calibrationBlock(slope()), {2, 6, 3}, 5},
        {"map too high", calibrationBlock(slope()), {2, 5, 4}, 5},
        {"no spacing across", edited([](Calibration& c) { c.spacingAcross = 0; }), {2, 1, 1}, 5},
        {"no spacing down", edited([](Calibration& c) { c.spacingDown = 0; }), {2, 1, 1}, 5},
        {"no grid points",
         edited([](Calibration& c) {
             c = {0, 2, 1, 1, c.tables};
         }),
         {2, 1, 1},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.block, c.request);
        EXPECT_EQ(outcome.result, 1);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_THAT(outcome.maps, Each(4096));
    }
}

TEST(GainMaps, OfImpossibleSizesAreNotWritten) {
    // Several of these look harmless once multiplied: -2 x -2 is 4, 4 x 65536 x 16384 is 2 to the
    // power of 32 and wraps to 0, and 65537 squared wraps to 131073. Each factor and the full
    // product therefore matter, with and without bypass.
    const Request requests[] = {
        {0, 2, 2},         {1, 0, 2},       {1, -2, -2},       {-1, -2, 2},
        {1, INT_MIN, 1},   {1, 0, INT_MAX}, {4, 65536, 16384}, {INT_MAX, INT_MAX, INT_MAX},
        {1, 65537, 65537}, {INT_MAX, 2, 2},
    };
    for (Request request : requests) {
        for (request.bypass = 0; request.bypass <= 1; ++request.bypass) {
            EXPECT_THAT(run(calibrationBlock(slope()), request, 4).maps, Each(kUntouched));
        }
    }
}

TEST(GainMaps, NullPointersFail) {
    auto block = calibrationBlock(slope());
    Initialiser initialiser;
    initialiser.ggc_param(static_cast<int>(block.size()), 1, 1, 1);
    initialiser.Run_Slim_uBPC_quarn_ggc_initialize(block.data(), nullptr);
    EXPECT_EQ(initialiser.status, 5);

    std::uint16_t gain = 0;
    // A missing block still leaves a usable unity map as long as there is somewhere to write it.
    initialiser.Run_Slim_uBPC_quarn_ggc_initialize(nullptr, &gain);
    EXPECT_EQ(initialiser.status, 5);
    EXPECT_EQ(gain, 4096);
}

TEST(GainMaps, DecodingRoundsHalfUpInBothDirections) {
    Initialiser initialiser;
    initialiser.grid_num_x = 4;
    initialiser.grid_num_y = 1;
    std::array<std::uint8_t, 4> bytes = {0, 1, 16, 255};
    Gains grid(4);
    // The first gain belongs to the top of the byte range and the second to byte 0. Byte 16 adds
    // 16 * 1000 / 256 = 62.5 and gives 4063. With the ends exchanged it is 5000 - 62.5 = 4937.5,
    // which also rounds up, to 4938.
    initialiser.GainDecoding(5000, 4000, bytes.data(), grid.data());
    EXPECT_THAT(grid, ElementsAre(4000, 4004, 4063, 4996));
    initialiser.GainDecoding(4000, 5000, bytes.data(), grid.data());
    EXPECT_THAT(grid, ElementsAre(5000, 4996, 4938, 4004));
}

TEST(GainMaps, InterpolationRoundsHalfUpAndSkipsPoints) {
    Initialiser initialiser;
    initialiser.grid_num_x = 3;
    initialiser.grid_width = 2;
    initialiser.grid_height = 2;
    Gains grid = {4096, 4097, 100, 4096, 4097, 200, 300, 400, 500};
    // Halfway between 4096 and 4097, so the half rounds up.
    EXPECT_EQ(initialiser.bilinearInterpolation(grid.data(), 0, 0, 0, 0, 0, 1), 4097);
    EXPECT_EQ(initialiser.bilinearInterpolation(grid.data(), 1, 1, 0, 0, 1, 0), (4097 + 400 + 1) / 2);
    // The third and fourth numbers skip a row and a column of points, so the cell is made of the
    // grid's four outer corners.
    EXPECT_EQ(initialiser.bilinearInterpolation(grid.data(), 0, 0, 1, 1, 1, 1), (4096 + 100 + 300 + 500) / 4);
    // Full weight in both directions lands on the far corner: one row down and, with one column
    // skipped, two across, which is 200.
    EXPECT_EQ(initialiser.bilinearInterpolation(grid.data(), 0, 0, 0, 1, 2, 2), 200);
}

}  // namespace
}  // namespace quarnix
