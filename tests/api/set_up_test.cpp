/*
 * Sets up and tears down the processing context through its public calls, then checks the log
 * lines, the records and the global pointers that result. The tests change the records held by
 * rig, call rig.setUp() and read the globals afterwards. Because the context is global, replacing
 * it, refusing a set-up and releasing it must each leave no stale pointer behind.
 */
#include <climits>
#include <cstdlib>

#include "api/fixture.h"

namespace quarnix {
namespace {

using test::logOf;
using testing::Each;
using testing::ElementsAre;
using testing::StartsWith;

using Bytes = std::vector<std::uint8_t>;
using SetUpTest = test::ApiTest;

TEST_F(SetUpTest, RunsItsStagesInOrderAndFillsTheRecords) {
    rig.setUpInput.mode = MODE_VERBOSE;
    // Starts at 9 so that the 0 expected below must have been written by set-up.
    rig.setUpOutput.voka_xtalk_status = 9;
    EXPECT_THAT(logOf([&] { rig.setUp(); }),
                ElementsAre("4 version : 181129_5b9e3fa7", "4 type : unknown",
                            "4 Remosaic algorithm version: Quarnix_RCP_optimized", "4 Xtalk bypass!",
                            "4 AF_iden bypass!", "4 voka_xtalk init bypass!", "4 GGC_V1P1_init"));
    EXPECT_EQ(rig.setUpOutput.voka_xtalk_status, 0);
    EXPECT_EQ(rig.setUpOutput.ggc_status, 1);
    EXPECT_THAT(rig.gainMaps, Each(testing::Gt(7000)));
    EXPECT_EQ(rig.setUpInput.work_buffer, pTmpOutBuffer0);
    EXPECT_THAT(std::span(pTmpOutBuffer0, (kWidth + 64) * (kHeight + 64)), Each(0));

    DeInitialize_run4pixel();
    EXPECT_FALSE(pTmpOutBuffer0 || pTmpOutBuffer1 || remosaic.converter || mipi_unpack.unpacker);
}

// The first two bytes give the order: FF 00 is copied as it stands, while 00 FF has its byte pairs
// swapped and an odd last byte kept in place. Then a 13 at offset 2 becomes 0, though a 12 stays:
// 0, FF, 5, 13 turns into FF, 0, 13, 5 and ends as FF, 0, 0, 5.
TEST_F(SetUpTest, CopiesDefectPagesIntoItsOwnByteOrder) {
    const struct {
        Bytes pages, copy;
        const char* message = "";
    } cases[] = {
        {{0xFF, 0, 12, 5}, {0xFF, 0, 12, 5}},
        {{0xFF, 0, 13, 5}, {0xFF, 0, 0, 5}},
        {{0, 0xFF, 13, 5, 1, 2, 3}, {0xFF, 0, 5, 13, 2, 1, 3}},
        {{0, 0xFF, 5, 13}, {0xFF, 0, 0, 5}},
        {{0xFF, 0xFF, 1, 1}, {0, 0, 0, 0}, "Sensor xtc data is in error!\n"},
        {{0xFF, 0}, {0, 0}},
        {{}, {0, 0, 0, 0}},
    };
    for (auto c : cases) {
        // The filler shows that unusable pages give a copy of zeros and not an untouched one.
        Bytes copy(c.copy.size(), 0xA5);
        rig.setUpInput.otp_data = c.pages.empty() ? nullptr : c.pages.data();
        rig.setUpInput.otp_size = std::ssize(copy);
        rig.setUpOutput.otp_data = copy.data();
        EXPECT_EQ(test::stdoutOf([&] { rig.setUp(); }), c.message);
        EXPECT_EQ(copy, c.copy);
    }
}

TEST_F(SetUpTest, LeavesThePageBufferAloneUnlessListedDefectsAreExactlyOn) {
    // 2 is nonzero yet must copy nothing, so a plain truth test of this field would fail here.
    rig.tuning.static_bpc_enable = 2;
    rig.setUp();
    EXPECT_THAT(rig.copiedPages, Each(rig.kUntouched));
}

TEST_F(SetUpTest, ReplacesAnEarlierContext) {
    rig.setUp();
    EXPECT_NE(pTmpOutBuffer1, nullptr);
    rig.setUpInput.output_pack_type = 4;
    rig.setUp();
    EXPECT_EQ(pTmpOutBuffer1, nullptr);
}

TEST_F(SetUpTest, ARefusedSetUpLeavesTheContextEmpty) {
    const auto sized = [&](int width, int height) {
        return [=, this] {
            Initialization_input input = rig.setUpInput;
            input.iWidth = width;
            input.iHeight = height;
            Initialize_run4pixel(&input, &rig.tuning, &rig.setUpOutput);
        };
    };
    const std::function<void()> attempts[] = {
        [&] { Initialize_run4pixel(nullptr, &rig.tuning, &rig.setUpOutput); },
        [&] { Initialize_run4pixel(&rig.setUpInput, nullptr, &rig.setUpOutput); },
        [&] { Initialize_run4pixel(&rig.setUpInput, &rig.tuning, nullptr); },
        sized(0, 100),
        sized(100, -1),
        sized(INT_MAX, INT_MAX),
    };
    for (const auto& attempt : attempts) {
        // A working context comes first, so the null pointer below shows that a refusal also drops
        // the earlier context.
        rig.setUp();
        EXPECT_THAT(logOf(attempt).back(), StartsWith("6 set-up refused"));
        EXPECT_EQ(pTmpOutBuffer0, nullptr);
        rig.runFrame();
        EXPECT_EQ(rig.frame.reported_status, -1);
    }
}

TEST_F(SetUpTest, ReadsTheLogLevel) {
    constexpr const char* kProperty = "vendor.remosaic.algo.loglevel";
    for (const auto& [text, level] : {std::pair{"07x", 7}, {"-3", -3}, {"x", 0}, {"", 4}}) {
        setenv(kProperty, text, 1);
        rig.setUp();
        EXPECT_EQ(LoggingMacro, level) << text;
    }
    unsetenv(kProperty);
    EXPECT_EQ(System_LogInit(), 4);
}

TEST(Version, TheLabelIsCutToFit) {
    // The size counts the terminator: the label has 21 characters, so 22 holds it whole, 21 loses
    // the final d, 1 leaves an empty string and 0 writes nothing.
    for (const auto& [size, label] :
         {std::pair{22, "Quarnix_RCP_optimized"}, {21, "Quarnix_RCP_optimize"}, {1, ""}, {0, "as it was"}}) {
        char buffer[32] = "as it was";
        GetAlgoVersion(buffer, size);
        EXPECT_STREQ(buffer, label);
    }
}

TEST(Version, LatencyLine) {
    char name[] = "stage";
    EXPECT_THAT(logOf([&] { EXPECT_DOUBLE_EQ(PrintElapsedTime(1'000'000, 3'500'000, name), 2.5); }),
                ElementsAre("4 stage latency: 2.500s"));
}

}  // namespace
}  // namespace quarnix
