/*
 * Sends whole frames through the entry points and checks the output, the work plane, the reported
 * status and the logged lines. A test sets the library up through a rig, alters the rig's records
 * and then runs a frame, so that set-up and frame can be made to disagree. The log serves as the
 * trace of which stages ran and in what order. The fixture tears the context down after each test.
 */
#include "api/fixture.h"

namespace quarnix {
namespace {

using test::logOf;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;
using testkit::Image;
using testkit::Rig;

using FrameTest = test::ApiTest;

// The 9 is a stale status that a successful frame must replace with 0, and the 42 must travel from
// the tuning to the frame record. Without MODE_VERBOSE the same run logs nothing.
TEST_F(FrameTest, RunsItsStagesInOrder) {
    rig.setUp();
    rig.tuning.reported_value = 42;
    rig.frame.reported_status = 9;
    EXPECT_THAT(logOf([&] { rig.runFrame(); }), IsEmpty());
    EXPECT_EQ(rig.frame.reported_value, 42);
    EXPECT_EQ(rig.frame.reported_status, 0);

    rig.frame.mode = MODE_VERBOSE;
    EXPECT_THAT(logOf([&] { rig.runFrame(); }),
                ElementsAre("4 mipi_unpack_v0p1_16/64", "6 voka_xtalk_cor bypass!", "4 SW_UBPC_V2P1A",
                            "4 remosaic v13kq8"));
}

// With both bypasses the samples must come through unchanged, so encoding the mosaic in the output
// format gives the expected bytes. The lists include -1, which the layouts map to a fallback.
TEST_F(FrameTest, WithBothBypassesEveryFormatConvertsToEveryOther) {
    shot.settings.mode = MODE_SKIP_CORRECTION | MODE_REMOSAIC_BYPASS;
    shot.settings.pad_modulo = 64;
    for (const int input : {-1, 1, 2, 3, 4}) {
        for (const int output : {-1, 0, 1, 2, 3, 7}) {
            shot.settings.input_pack_type = input;
            shot.settings.output_pack_type = output;
            // The rig is built after the formats are chosen, because its buffer sizes follow them.
            Rig formats(shot);
            formats.setUp();
            formats.runFrame();
            // Padding is expected to hold kUntouched, so this also shows that the gaps between
            // lines are not written. A RAW10 line has 280 bytes and, with modulo 64, a pitch of
            // 320.
            EXPECT_EQ(formats.outputBytes,
                      encodeRaw(shot.mosaic, testkit::outputLayout(formats.frame), Rig::kUntouched))
                << input << " to " << output;
        }
    }
}

TEST_F(FrameTest, ACancelledFrameIsOnlyUnpacked) {
    // Only a switch of 1 together with a word of 1 cancels; a 2 in either place or a missing word
    // lets the frame run.
    const struct {
        int enable, word;
        bool hasWord, cancelled;
    } cases[] = {{1, 1, true, true}, {1, 2, true, false}, {2, 1, true, false}, {1, 1, false, false}};
    for (const auto& c : cases) {
        Rig attempt(shot);
        attempt.setUp();
        cancelWord = c.word;
        attempt.frame.flush_enable = c.enable;
        attempt.frame.flush_status = c.hasWord ? &cancelWord : nullptr;
        attempt.frame.mode = MODE_VERBOSE;
        // One line is the unpacking alone, four are the full set of stages listed in
        // RunsItsStagesInOrder.
        EXPECT_EQ(logOf([&] { attempt.runFrame(); }).size(), c.cancelled ? 1 : 4);
        EXPECT_EQ(attempt.outputIsUntouched(), c.cancelled);
        // A cancelled frame leaves the plain unpacked mosaic with its margins in the work plane,
        // while a full run changes it.
        EXPECT_EQ(workPlane() == withMargins(shot.mosaic), c.cancelled);
        EXPECT_EQ(attempt.frame.reported_status, 0);
        EXPECT_EQ(is_flushed(), c.cancelled) << "the pair outlives the frame";
    }
}

TEST_F(FrameTest, AFrameThatWouldCrashIsRefused) {
    // Each entry breaks one thing in a rig that has just been set up. The buffers keep their 224 x
    // 72 sizes whatever the records claim, so a refusal has to come before any sample is read or
    // written.
    const std::function<void(Rig&)> faults[] = {
        [](Rig&) { DeInitialize_run4pixel(); },
        [](Rig& r) { r.frame.iWidth = 0; },
        [](Rig& r) { r.frame.iHeight = -4; },
        [](Rig& r) { r.frame.iWidth += 1; },
        [](Rig& r) { r.frame.iHeight += 1; },
        [](Rig& r) { r.frame.iWidth = 191; },
        [](Rig& r) { r.frame.iHeight = 55; },
        [](Rig& r) { r.frame.input_buffer = nullptr; },
        [](Rig& r) { r.output.output_buffer = nullptr; },
        [](Rig& r) {
            // Set-up is repeated with another output format while the frame record keeps RAW10, so
            // the two disagree.
            r.setUpInput.output_pack_type = 0;
            r.setUp();
        },
        [](Rig& r) {
            // Here set-up and frame agree on the width, and the frame must still be refused.
            r.setUpInput.iWidth = r.frame.iWidth = 12040;
            r.setUp();
        },
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(&fault - faults);
        Rig attempt(shot);
        attempt.setUp();
        fault(attempt);
        EXPECT_THAT(logOf([&] { attempt.runFrame(); }), ElementsAre(StartsWith("6 frame refused: ")));
        EXPECT_EQ(attempt.frame.reported_status, -1);
        EXPECT_TRUE(attempt.outputIsUntouched());
        // Either there is no work plane, as after the tear-down, or it still holds only zeros, so
        // not even the unpacking ran.
        EXPECT_TRUE(pTmpOutBuffer0 == nullptr || workPlane() == Image(kWidth + 32, kHeight + 32));
    }
}

TEST_F(FrameTest, NullRecordsAreRefused) {
    rig.setUp();
    Run4pixelproc_output noBuffer{};
    const auto lines = logOf([&] {
        Run4pixelproc_v2(nullptr, &rig.tuning, &rig.output);
        Run4pixelproc_v2(&rig.frame, nullptr, &rig.output);
        Run4pixelproc_v2(&rig.frame, &rig.tuning, nullptr);
        Run_4pixelproc(nullptr, nullptr, nullptr);
        Run_4pixelproc(&rig.frame, &rig.tuning, &noBuffer);
    });
    // The size is checked as well because Each() also accepts an empty list. Five calls must give
    // five refusals.
    EXPECT_THAT(lines, testing::AllOf(testing::SizeIs(5), testing::Each(StartsWith("6 frame refused: "))));
}

TEST_F(FrameTest, ASmallerFrameComesOutAsAfterItsOwnSetUp) {
    // The first run, under a set-up of the frame's own size, supplies the expected picture. The
    // second repeats it under the set-up for 224 x 72, so sizes must be taken from the frame and
    // not from the context.
    for (const auto& [width, height, mode] : {std::tuple{192, 56, 0}, {64, 56, MODE_REMOSAIC_BYPASS}}) {
        Rig small(testkit::shootChart(width, height));
        small.frame.mode = mode;
        small.setUp();
        small.runFrame();
        const Image expected = small.result();

        rig.setUp();
        // Clears the first result, so that a second run that writes nothing cannot pass.
        std::ranges::fill(small.outputBytes, 0);
        small.runFrame();
        EXPECT_EQ(small.frame.reported_status, 0);
        EXPECT_EQ(small.result(), expected);
    }
}

// Order 1 fails in the remosaic stage, so the frame succeeds when that stage is bypassed or when
// cancelling ends the frame earlier. Each success must also replace the -1 left by the failure.
TEST_F(FrameTest, AnOrderWithoutAPipelineIsAFailureUnlessNeverReached) {
    rig.setUp();
    rig.frame.pix_order = 1;
    EXPECT_EQ(test::stdoutOf([&] { rig.runFrame(); }), "Unsupported Bayer order\n");
    EXPECT_EQ(rig.frame.reported_status, -1);

    rig.frame.mode = MODE_REMOSAIC_BYPASS;
    rig.runFrame();
    EXPECT_EQ(rig.frame.reported_status, 0);

    rig.frame.mode = 0;
    rig.frame.flush_enable = cancelWord = 1;
    rig.frame.flush_status = &cancelWord;
    rig.runFrame();
    EXPECT_EQ(rig.frame.reported_status, 0);
}

TEST_F(FrameTest, TheSplitRuleIsWrittenBack) {
    // A split of 1 moves the low bit of the order into the tuning, so 3 becomes 2 with bit 1; a
    // split of 2 leaves it alone. The 1 comes last because the frame below relies on it.
    for (const int split : {2, 1}) {
        rig.tuning.pix_order_split = split;
        rig.setUpInput.pix_order = 3;
        rig.setUp();
        EXPECT_EQ(rig.setUpInput.pix_order, split == 1 ? 2 : 3);
        // Puts the bit back to 0 so that the next check does not see an old value.
        EXPECT_EQ(std::exchange(rig.tuning.pix_order_bit0, 0), split == 1 ? 1 : 0);
    }
    // The order that fails in the test above now succeeds, because the split turns 1 into 0 before
    // the remosaic.
    rig.frame.pix_order = 1;
    rig.runFrame();
    EXPECT_THAT((std::array{rig.frame.pix_order, rig.tuning.pix_order_bit0, rig.frame.reported_status}),
                ElementsAre(0, 1, 0));
}

TEST_F(FrameTest, AnAfGridThatDoesNotFitIsLogged) {
    rig.setUp();
    // The frame now has one block column fewer than set-up saw. The correction is skipped, and the
    // work plane must still hold the mosaic as unpacked.
    rig.tuning.ggc_blocks_x -= 1;
    EXPECT_THAT(logOf([&] { rig.runFrame(); }), ElementsAre(StartsWith("6 frame left uncorrected")));
    EXPECT_EQ(workPlane(), withMargins(shot.mosaic));
}

TEST_F(FrameTest, TheOlderEntryWorksFromTheWorkPlane) {
    rig.setUp();
    rig.runFrame();
    // The first run has altered the work plane, so the unpacked mosaic is put back as input for
    // the older entry. Rig does not set `work_buffer`; the pointer comes from set-up.
    std::ranges::copy(withMargins(shot.mosaic).samples, rig.setUpInput.work_buffer);

    Image result(kWidth, kHeight);
    Run4pixelproc_output output{};
    output.output_buffer = result.data();
    // With no input buffer, a correct result can only have come from the work plane.
    rig.frame.input_buffer = nullptr;
    rig.frame.flush_enable = cancelWord = 1;
    rig.frame.flush_status = &cancelWord;
    rig.frame.mode = MODE_VERBOSE;
    rig.frame.reported_status = 9;
    const auto run = [&] { Run_4pixelproc(&rig.frame, &rig.tuning, &output); };
    EXPECT_THAT(logOf(run), ElementsAre("4 (mipi_unpack) flush : 1"));

    // The word is read through the pointer during the run, so clearing it is enough to let the
    // next one proceed. Its value is logged ahead of each of the four stages.
    cancelWord = 0;
    EXPECT_THAT(logOf(run), ElementsAre("4 (mipi_unpack) flush : 0", "6 [ERROR] mipi_unpack is not defined!",
                                        "4 (pd_xtalk_correction) flush : 0", "6 voka_xtalk_cor bypass!",
                                        "4 (qrx_dspcl) flush : 0", "4 SW_UBPC_V2P1A",
                                        "4 (remosaic) flush : 0", "4 remosaic v13kq8"));
    // The older entry writes plain 16-bit samples, so its plane is compared with the decoded RAW10
    // output of the newer one.
    EXPECT_EQ(result, rig.result());
    // Unlike the newer entry, this one leaves the status as it was.
    EXPECT_EQ(rig.frame.reported_status, 9);
}

// Empty arguments are enough, as these entries are expected to do nothing but log.
TEST(LegacyEntries, OnlyLog) {
    EXPECT_THAT(
        logOf([] { Run4PixelProc({}, {}, 8, 8, 0, 0, 0, 0, 0, 0, {}, MODE_VERBOSE, {}, {}, {}, {}, 0); }),
        ElementsAre("6 [ERROR] mipi_unpack is not defined!", "4 BPC bypass",
                    "6 [ERROR] remosaic is not defined!"));
    EXPECT_EQ(logOf([] { XTCgainMapGen({}, {}, 0, 0, 0, 0, 0, 0, {}); }), logOf(PrintAlgoVersion));
}

}  // namespace
}  // namespace quarnix
