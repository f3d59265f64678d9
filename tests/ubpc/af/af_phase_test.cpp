// The AF phase on whole frames.
#include "ubpc/af/af_phase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>

#include "af_frame.h"
#include "base/margin.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "ubpc/patch.h"

namespace quarnix::test {
namespace {

using testing::ElementsAre;
using testkit::Image;

testkit::Colour grey(int /*y*/, int /*x*/) {
    return {400, 400, 400};
}

Image trueFrame(const AfFrame& frame, const testkit::Scene& scene) {
    return testkit::withMargins(testkit::quarnixFrame(scene, frame.settings.iWidth, frame.settings.iHeight,
                                                      frame.settings.pix_order));
}

int largestDifference(const Image& a, const Image& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        largest = std::max(largest, std::abs(a.samples[i] - b.samples[i]));
    }
    return largest;
}

TEST(AfPhase, BringsPlantedPairsBackCloseToTheScene) {
    for (int order = 0; order < 4; ++order) {
        for (const int twoRow : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "order " << order << ", two rows " << twoRow);
            AfFrame frame(416, 312, order);
            frame.tuning.af_two_row = twoRow;
            frame.tuning.ggc_planes = 8;
            frame.expose(testkit::chart);
            const Image truth = trueFrame(frame, testkit::chart);
            AfFrame planted = frame;
            ASSERT_TRUE(frame.correct());

            double before = 0;
            double after = 0;
            for (const testkit::AfPixel& pixel : frame.afPixels()) {
                const int wanted = truth(pixel.y + kMargin, pixel.x + kMargin);
                before += std::pow(planted.at(pixel.y, pixel.x) - wanted, 2);
                after += std::pow(frame.at(pixel.y, pixel.x) - wanted, 2);
                // Copies each corrected AF pixel into the uncorrected frame. If the planes then
                // agree, nothing but AF pixels was written, margins included.
                planted.at(pixel.y, pixel.x) = frame.at(pixel.y, pixel.x);
            }
            // Both sums run over the same pixels, so the count cancels: a root mean square error
            // of 100 before has to fall below 15.
            EXPECT_LT(std::sqrt(after / before), 0.15);
            EXPECT_TRUE(frame.plane == planted.plane) << "a healthy pixel has changed";
        }
    }
}

// With the flat tests off, a pixel only comes back if it is found and given its own block's gain.
TEST(AfPhase, KeepsToTheSensorsGrid) {
    // In the first case 304 columns less an offset of 4 hold 18 blocks of 16, which is 288, and
    // the last 12 columns belong to no block. In the last two the grid misses the image
    // altogether, as 5 blocks from 4 end at 84 and the crop begins at 200, so the phase must
    // succeed and change nothing.
    const struct {
        const char* name;
        int pitchLog2, offset, blocks;
        std::optional<testkit::CropStart> crop;
    } cases[] = {
        {"partial block left over", 4, 4, 18, {}},       {"wide pitch", 5, 4, 9, {}},
        {"grid begins outside", 4, -12, 20, {}},         {"crop cuts through blocks", 4, 4, 40, {{28, 44}}},
        {"crop cuts through pairs", 4, 4, 40, {{6, 9}}}, {"grid ends inside the crop", 4, 44, 5, {{8, 8}}},
        {"crop before the grid", 4, 400, 5, {{0, 0}}},   {"crop behind the grid", 4, 4, 5, {{200, 0}}},
    };
    for (const auto& c : cases) {
        for (const int order : {0, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", order " << order);
            AfFrame frame(304, 304, order);
            Port_params& t = frame.tuning;
            t.flat_enable = t.flat_v2_enable = t.phase_diff_enable = 0;
            t.af_two_row = 1;
            t.ggc_planes = 8;
            t.af_pitch_log2_x = t.af_pitch_log2_y = c.pitchLog2;
            t.ggc_blocks_x = t.ggc_blocks_y = c.blocks;
            const testkit::CropStart start = c.crop.value_or(testkit::CropStart{});
            t.af_offset_x = t.af_offset_y = c.offset;
            if (c.crop) {
                frame.crop(start);
            }
            // Equal channels, so that it does not matter where in the mosaic the crop puts a pair.
            frame.settings.wb_rgain = frame.settings.wb_bgain = kUnityGain;
            const testkit::Scene level = [](int, int) { return testkit::Colour{713, 400, 596}; };
            frame.expose(level);

            ASSERT_TRUE(frame.correct());
            // The phase leaves the margins as they were made from the uncorrected image; without
            // this step they would differ from the true frame.
            mirrorMargins({frame.plane.data(), frame.plane.width, frame.plane.height}, kMargin);
            EXPECT_LE(largestDifference(frame.plane, trueFrame(frame, level)), 3);
        }
    }
}

// A refusal has to come before the first write, so each case checks the plane as well as the
// result. The pitch and size cases turn the crop on, because without it a block count that does
// not fit would be enough for a refusal. INT_MAX by INT_MAX blocks cannot be counted in an int.
TEST(AfPhase, RefusesSettingsThatCannotBeHonoured) {
    const std::pair<const char*, std::function<void(AfFrame&)>> cases[] = {
        {"a block too many across", [](AfFrame& s) { ++s.tuning.ggc_blocks_x; }},
        {"a block too few down", [](AfFrame& s) { --s.tuning.ggc_blocks_y; }},
        {"nine entries", [](AfFrame& s) { s.tuning.af_pattern_count = 9; }},
        {"entry right of its block", [](AfFrame& s) { s.tuning.af_pattern[3].x = 16; }},
        {"entry above its block", [](AfFrame& s) { s.tuning.af_pattern[3].y = -1; }},
        {"plane beyond the maps", [](AfFrame& s) { s.tuning.af_pattern[3].plane = 4; }},
        {"negative plane", [](AfFrame& s) { s.tuning.af_pattern[3].plane = -1; }},
        {"no map for a bottom row", [](AfFrame& s) { s.tuning.af_two_row = 1, s.tuning.ggc_planes = 7; }},
        {"huge pitch", [](AfFrame& s) { s.crop({}), s.tuning.af_pitch_log2_x = 31; }},
        {"negative pitch", [](AfFrame& s) { s.crop({}), s.tuning.af_pitch_log2_y = -1; }},
        {"maps beyond any memory",
         [](AfFrame& s) { s.crop({}), s.tuning.ggc_blocks_x = s.tuning.ggc_blocks_y = INT_MAX; }},
        {"no maps", [](AfFrame& s) { s.gainMaps.clear(); }},
    };
    AfFrame sound(96, 72);
    sound.expose(grey);
    for (const auto& [name, spoil] : cases) {
        AfFrame frame = sound;
        spoil(frame);
        EXPECT_FALSE(frame.correct()) << name;
        EXPECT_TRUE(frame.plane == sound.plane) << name;
    }
}

// No samples are compared here: the phase only has to accept these words and finish. They change
// after the exposure, but the grid size and pattern stay as they were, so the maps still have the
// right length.
TEST(AfPhase, SurvivesExtremeWords) {
    constexpr int kExtremes[] = {INT_MIN, INT_MIN + 1, -65536, -1, 0, 77, 1 << 21, INT_MAX - 15, INT_MAX};
    testkit::Random random(5);
    const auto extreme = [&] { return kExtremes[random.next() % std::size(kExtremes)]; };
    for (int round = 0; round < 60; ++round) {
        AfFrame frame = randomFrame(round);
        Port_params& t = frame.tuning;
        for (std::int32_t* word :
             {&frame.settings.pedestal, &frame.settings.wb_rgain, &frame.settings.wb_bgain,
              &frame.settings.pix_order, &t.mean_tie_thr, &t.phase_diff_div, &t.phase_flat_thr,
              &t.phase_step_diff_thr, &t.phase_step_range_thr, &t.phase_blend_thr1, &t.phase_blend_thr2,
              &t.vdir_thr1, &t.vdir_thr2, &t.vdir_ratio, &t.flat_curve[1], &t.flat_v2_curve[2],
              &t.af_bright_thr}) {
            *word = random.between(0, 1) != 0 ? extreme() : *word;
        }
        if (round % 3 == 0) {
            t.af_offset_x = extreme();
            // In even rounds the crop begins exactly at the grid, so the two extremes cancel to 0.
            // In odd ones they are drawn apart, and INT_MIN - INT_MAX, for one, does not fit in an
            // int.
            frame.settings.startX = round % 2 == 0 ? t.af_offset_x : extreme();
            t.af_offset_y = extreme();
            frame.settings.startY = round % 2 == 0 ? t.af_offset_y : extreme();
        }
        for (std::uint16_t& gain : frame.gainMaps) {
            gain = low16(random.between(0, 0xFFFF));
        }
        EXPECT_TRUE(frame.correct());
    }
}

TEST(AfPhase, ChecksForDefectsAndHighlightsBeforeItCorrects) {
    using Rows = std::array<std::uint16_t, 8>;  // the group with its left and right neighbours
    // Samples 1 and 2 are the top pair, 5 and 6 the second one when af_two_row is set. In a
    // highlight a pair takes its neighbours' words whole: 2047, 500, 1001, 700 becomes 2047, 2047,
    // 700, 700. With 1023 at the left and 1000 at the lower right instead, it is set to 0, the
    // word that the defect phase replaces. A dead neighbour, the 3 at the lower right, has the
    // same effect, and an af_two_row of 2 zeroes both pairs.
    const struct {
        const char* name;
        int twoRow, flat;
        Rows before, after;
    } cases[] = {
        {"flat", 0, 1, {464, 464, 264, 288, 464, 464, 288, 288}, {464, 464, 288, 288, 464, 464, 288, 288}},
        {"flat, dead neighbour",
         0,
         1,
         {464, 464, 264, 288, 464, 464, 288, 3},
         {464, 0, 0, 288, 464, 464, 288, 3}},
        {"in a highlight",
         0,
         0,
         {2047, 500, 1001, 700, 9, 9, 9, 1001},
         {2047, 2047, 700, 700, 9, 9, 9, 1001}},
        {"at its edge", 0, 0, {1023, 500, 1001, 700, 9, 9, 9, 1000}, {1023, 0, 0, 700, 9, 9, 9, 1000}},
        {"two rows in a highlight",
         1,
         0,
         {1010, 1023, 9, 1011, 1012, 9, 1023, 1013},
         {1010, 1010, 1011, 1011, 1012, 1012, 1013, 1013}},
        {"af_two_row of 2",
         2,
         0,
         {1010, 1023, 9, 1011, 1012, 9, 1023, 1013},
         {1010, 0, 0, 1011, 1012, 0, 0, 1013}},
        {"one of two rows bright",
         1,
         0,
         {464, 1023, 9, 288, 464, 464, 464, 288},
         {464, 0, 0, 288, 464, 464, 288, 288}},
    };
    for (const auto& c : cases) {
        AfFrame frame(48, 40);
        frame.tuning.af_two_row = c.twoRow;
        frame.tuning.flat_enable = c.flat;
        frame.tuning.phase_diff_enable = 0;
        frame.setPattern({{1, 4, 0}});
        frame.expose(grey);
        // One gain everywhere keeps the expected words independent of the block the group lies in.
        std::ranges::fill(frame.gainMaps, 4096);
        const auto sample = [&](int i) -> std::uint16_t& { return frame.at(16 + i / 4, 16 + i % 4); };
        for (int i = 0; i < 8; ++i) {
            sample(i) = c.before[i];
        }
        ASSERT_TRUE(frame.correct());
        Rows after;
        for (int i = 0; i < 8; ++i) {
            after[i] = sample(i);
        }
        EXPECT_EQ(after, c.after) << c.name;
    }
}

// The phase takes a short cut past the detector; this holds the two together.
TEST(AfPhase, ZeroesExactlyThePairsBesideWhichTheDetectorMarksAPixel) {
    AfFrame frame(320, 248);
    frame.tuning.max_cluster_iter1 = 4;
    frame.setPattern({{1, 4, 0}, {9, 11, 1}});
    frame.expose(grey);
    testkit::Random random(3);
    for (std::uint16_t& sample : frame.plane.samples) {
        // About one sample in six becomes 0 to 7 or 1024 to 1031, which has the same low ten bits
        // but is never zero as a word.
        sample =
            random.between(0, 5) == 0 ? low16(random.between(0, 7) + 1024 * random.between(0, 1)) : sample;
    }
    // Copied after the spoiling, so both frames start from the same plane and this one shows what
    // a pair becomes when it is not zeroed.
    AfFrame unchecked = frame;
    unchecked.tuning.af_susp_check_enable = 0;
    CSW_UBPC_QUARN_V2P1A corrector;
    frame.configure(corrector);
    const Image before = frame.plane;
    ASSERT_TRUE(frame.correct() && unchecked.correct());

    int marked = 0;
    const std::vector pixels = frame.afPixels();
    // The two pixels of a pair follow each other in the list, so a step of 2 visits each pair
    // once.
    for (std::size_t i = 0; i < pixels.size(); i += 2) {
        const auto [y, x, gain] = pixels[i];
        // The patch comes from the plane as it was before the correction, since the corrected one
        // already holds the zeroes. It is cut at an even row, and the marks that decide are those
        // in columns 2 and 5 of rows 3 and 4, left and right of the group.
        Patch patch = cutPatch(
            Plane(before.data(), before.width, before.height).around((y & ~1) + kMargin, x + kMargin));
        patch[kPatchOrigin] = patch[kPatchOrigin + 1] = 0;
        Patch marks;
        corrector.suspicious_detector.Run_Slim_uBPC_quarn_suspicious(patch.data(), nullptr, 1, marks.data(),
                                                                     nullptr);
        const bool suspicious = (marks[patchIndex(3, 2)] | marks[patchIndex(3, 5)] | marks[patchIndex(4, 2)] |
                                 marks[patchIndex(4, 5)]) != 0;
        marked += suspicious ? 1 : 0;
        ASSERT_EQ(frame.at(y, x), suspicious ? 0 : unchecked.at(y, x)) << y << ", " << x;
    }
    // Without enough marked pairs the loop would pass and hardly have tried the zeroing.
    EXPECT_GT(marked, 50);
}

// Block rows from the top, each in a phase of its own.
Image correctRowByRow(const AfFrame& whole) {
    const Port_params& t = whole.tuning;
    AfFrame frame = whole;
    // The crop must already be on: one row of blocks does not fill the image and would be refused
    // without it. The plane is kept from one row to the next, so each row reads what the rows
    // above have become.
    frame.tuning.ggc_blocks_y = 1;
    for (int row = 0; row < t.ggc_blocks_y; ++row) {
        frame.tuning.af_offset_y = t.af_offset_y + (row << t.af_pitch_log2_y);
        frame.gainMaps.clear();
        for (int map = 0; map < t.ggc_planes; ++map) {
            // Maps lie one after another, each stored by rows of blocks: with 72 by 80 blocks, row
            // 2 of map 1 starts at (80 + 2) * 72 = 5904.
            const auto gains = whole.gainMaps.begin() + (map * t.ggc_blocks_y + row) * t.ggc_blocks_x;
            frame.gainMaps.insert(frame.gainMaps.end(), gains, gains + t.ggc_blocks_x);
        }
        EXPECT_TRUE(frame.correct());
    }
    return frame.plane;
}

TEST(AfPhase, GivesTheSerialResultWhenBlockRowsReadEachOther) {
    // With a pitch of 16, an entry at y 15 and one at y 0 of the next block row lie on adjacent
    // image rows, 15 and 16. One correction can then read pixels the other writes, so the order of
    // block rows shows in the result.
    const struct {
        int pitchLog2, twoRow;
        std::vector<AfPatternEntry> pattern;
    } cases[] = {
        {4, 0, {{1, 0, 0}, {2, 15, 1}, {15, 14, 2}, {0, 1, 3}}},
        {3, 1, {{7, 7, 0}, {0, 0, 1}}},
        {2, 0, {{3, 3, 0}, {0, 0, 1}}},
        {1, 0, {{1, 1, 0}}},
        // The last row of reach, downward and upward; then one row further apart, which needs no order.
        {3, 0, {{1, 0, 0}, {1, 4, 1}}},
        {3, 0, {{1, 1, 0}, {1, 5, 1}}},
        {3, 0, {{1, 0, 0}, {1, 3, 1}}},
    };
    for (const auto& c : cases) {
        AfFrame frame(72 << c.pitchLog2, 80 << c.pitchLog2);
        frame.crop({});
        Port_params& t = frame.tuning;
        t.af_two_row = c.twoRow;
        t.af_offset_x = t.af_offset_y = 0;
        t.af_pitch_log2_x = t.af_pitch_log2_y = c.pitchLog2;
        t.ggc_blocks_x = 72;
        t.ggc_blocks_y = 80;
        frame.setPattern(c.pattern);
        frame.expose(testkit::chart, 8);

        const Image serial = correctRowByRow(frame);
        // A wrong order between threads need not show every time, hence several runs from the same
        // start.
        for (int run = 0; run < 3; ++run) {
            AfFrame threaded = frame;
            ASSERT_TRUE(threaded.correct());
            ASSERT_TRUE(threaded.plane == serial) << "pitch " << (1 << c.pitchLog2);
        }
    }
}

// The digest comes from a separate, single-threaded and unoptimised program, not from this code.
TEST(AfPhase, MatchesThePinnedResultOnRandomFrames) {
    std::uint64_t digest = 0;
    for (int seed = 0; seed < 100; ++seed) {
        AfFrame frame = randomFrame(seed);
        ASSERT_TRUE(frame.correct());
        for (const std::uint16_t sample : frame.plane.samples) {
            // Each sample is mixed into the digest so far, so its place counts as well as its
            // value.
            digest = testkit::scramble(digest + sample);
        }
    }
    EXPECT_EQ(digest, 0x2C53A65E530EC79CU);
}

// The 4064 columns include a margin of 16 on each side, which leaves 4032. Without a crop the
// start is ignored: offset 8 and 251 blocks of 16 reach 4024, with 8 to spare, while 250 blocks
// are one too few and give 0. With a crop the start comes off the offset, 24 - 4 = 20, and 200
// blocks leave 4032 - 20 - 3200 = 812. A grid that covers both ends, from -76 to 4724, has gaps of
// 0, not negative ones.
TEST(AfGridAxis, StatesTheGapsAroundTheGrid) {
    CSW_UBPC_QUARN_V2P1A corrector;
    const auto axis = [&](int crop, int start, int offset, int blocks) {
        corrector.regs.crop_enable = crop;
        std::array<int, 3> result{};
        result[0] = corrector.CalcInitVal(4064, 16, start, offset, 4, blocks, &result[1], &result[2]);
        return result;
    };
    EXPECT_THAT(axis(0, 100, 8, 251), ElementsAre(1, 8, 8));
    EXPECT_THAT(axis(0, 100, 8, 250), ElementsAre(0, 8, 8));
    EXPECT_THAT(axis(1, 4, 24, 200), ElementsAre(1, 20, 812));
    EXPECT_THAT(axis(1, 100, 24, 300), ElementsAre(1, 0, 0));
}

}  // namespace
}  // namespace quarnix::test
