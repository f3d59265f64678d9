/*
 * Runs the defect phase on small frames and checks what comes back. corrected lays a frame into a
 * padded plane, mirrors the margins, sets the size registers, runs the phase and returns the inner
 * part. The fixture writes registers straight into the corrector's blocks, and each test gets a
 * new fixture, so a changed register lasts through later calls in the same test but no further.
 */
#include "ubpc/defect/defect_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/margin.h"
#include "base/mosaic.h"
#include "base/plane.h"
#include "support/guarded_buffer.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "ubpc/corrector.h"

namespace quarnix {
namespace {

using testkit::Image;

class DefectPhase : public testing::Test {
protected:
    DefectPhase() {
        corrector_.regs.margin = kMargin;
        corrector_.regs.static_bpc_enable = 1;
        corrector_.regs.bp_thr_curve_flat = {{40, 64, 80, 96, 112}};
        corrector_.regs.bp_thr_curve_dir = {{80, 128, 160, 192, 224}};
        corrector_.suspicious_detector.regs = {0, {64, 112, 144, 168, 192}, 1, {96, 160, 200, 232, 256}, 1, 1,
                                               0};
        corrector_.direction_estimator.regs = {24, 4, 4};
        corrector_.inter_channel_estimator.regs = {1, 4, 1};
        setDynamic(1);
    }

    // The flag lives in the common registers and again in the replacement block. Set_regs_value is
    // not called here to carry it over, so both have to be set together.
    void setDynamic(int enable) {
        corrector_.regs.dynamic_bpc_enable = enable;
        corrector_.replacement.regs.dynamic_bpc_enable = enable;
    }

    Image corrected(Image frame) {
        const int width = frame.width + 2 * kMargin;
        const int height = frame.height + 2 * kMargin;
        const test::GuardedBuffer memory(sizeof(std::uint16_t) * width * height);
        const Plane plane(memory.data<std::uint16_t>(), width, height);
        // A view of the samples in the by-value copy: the last copyPlane writes the result into
        // frame, while the caller's image stays as it was.
        const Plane image(frame.data(), frame.width, frame.height);
        copyPlane(image, plane.interior(kMargin));
        mirrorMargins(plane, kMargin);
        corrector_.regs.iWidth = frame.width;
        corrector_.regs.iHeight = frame.height;
        corrector_.regs.pad_width = width;
        corrector_.regs.pad_height = height;

        runDefectPhase(corrector_, plane.data());
        copyPlane(plane.interior(kMargin), image);
        return frame;
    }

    CSW_UBPC_QUARN_V2P1A corrector_;
};

TEST_F(DefectPhase, BringsPlantedDefectsBackToTheScene) {
    for (const int order : {0, 1, 2, 3}) {
        corrector_.regs.pix_order = order;
        corrector_.inter_channel_estimator.regs.ice_ratio_mode = order / 2;
        const Image scene = testkit::quarnixFrame(testkit::chart, 392, 300, order);
        Image frame = scene;
        std::vector<std::pair<int, int>> defects;
        for (int y = 5; y < frame.height; y += 13) {
            for (int x = 5; x < frame.width; x += 11) {
                // Hot and dead pixels take turns, but a hot one is planted only where the scene is
                // below 500, so that 1023 stands out; elsewhere that turn is dead too. The 23 rows
                // of 36 make 828 defects, of which at least 704 must come back to within 32.
                frame(y, x) = defects.size() % 2 == 0 && scene(y, x) < 500 ? 1023 : 0;
                defects.emplace_back(y, x);
            }
        }

        const Image result = corrected(frame);
        const auto close = std::ranges::count_if(defects, [&](const auto& at) {
            return std::abs(result(at.first, at.second) - scene(at.first, at.second)) <= 32;
        });
        EXPECT_GT(close, 0.85 * defects.size()) << "order " << order;
    }
}

TEST_F(DefectPhase, DifferenceModeRemovesTheWholeChannelOffset) {
    corrector_.inter_channel_estimator.regs.ice_ratio_mode = 0;
    Image frame(32, 32);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            frame(y, x) = colourChannel(y, x, 0) == 1 ? 208 : 608;
        }
    }
    frame(12, 14) = 0;
    Image expected = frame;
    expected(12, 14) = 200;
    EXPECT_EQ(corrected(frame), expected);
}

TEST_F(DefectPhase, WithoutDynamicCorrectionOnlyZeroWordsAreReplaced) {
    setDynamic(0);
    Image frame(32, 32, 512);
    frame(4, 4) = 1023;
    // 1024 has ten zero low bits but is not zero as a word, so it has to stay.
    frame(4, 20) = 1024;
    const Image expected = frame;
    frame(21, 9) = 0;
    EXPECT_EQ(corrected(frame), expected);
}

TEST_F(DefectPhase, FlatAndDirectedAreasHaveTheirOwnThreshold) {
    corrector_.regs.bp_thr_curve_flat = {{0, 0, 200, 0, 0}};
    corrector_.regs.bp_thr_curve_dir = {{0, 0, 199, 0, 0}};
    Image frame(32, 32, 512);
    // The pixel stands 200 above its surroundings at level 512, the third knot. That does not
    // exceed the flat threshold of 200, so it stays; the second run treats the same area as
    // directed, where 199 is exceeded and it becomes 512.
    frame(9, 9) = 712;
    EXPECT_EQ(corrected(frame), frame);

    corrector_.direction_estimator.regs = {0, -1, 0};
    EXPECT_EQ(corrected(frame), Image(32, 32, 512));
}

// A dead frame queues every pixel, so the lists span many nodes, and at 32x2 exactly one.
TEST_F(DefectPhase, ReachesEveryPixelOfAnyFrame) {
    corrector_.replacement.regs.zero_fix_enable = 1;
    // Only the low 16 bits reach the plane, so 0x10000 + 77 is written as 77.
    corrector_.replacement.regs.zero_fix_value = 0x10000 + 77;
    for (const auto& [width, height] : {std::pair{1, 1}, {32, 2}, {33, 7}, {5, 255}, {70, 531}}) {
        EXPECT_EQ(corrected(Image(width, height)), Image(width, height, 77)) << width << "x" << height;
    }
}

TEST_F(DefectPhase, GivesOneResultForAnyTuningAndAnyWords) {
    testkit::Random random(3);
    const auto scramble = [&](auto& record) {
        constexpr std::array kWords = {INT32_MIN, -1, 0, 1, 2, 100, 65536, INT32_MAX};
        // The record is rebuilt from plain 32-bit words, so it has to be trivially copyable and
        // hold nothing else. The size and margin registers are not passed in, since the layout of
        // the plane rests on them.
        std::array<std::int32_t, sizeof record / 4> words;
        std::ranges::generate(words, [&] { return kWords[random.between(0, 7)]; });
        record = std::bit_cast<std::remove_reference_t<decltype(record)>>(words);
    };
    for (int trial = 0; trial < 40; ++trial) {
        scramble(corrector_.regs.pix_order);
        scramble(corrector_.regs.bp_thr_curve_flat);
        scramble(corrector_.regs.bp_thr_curve_dir);
        scramble(corrector_.suspicious_detector.regs);
        scramble(corrector_.direction_estimator.regs);
        scramble(corrector_.inter_channel_estimator.regs);
        scramble(corrector_.replacement.regs);
        Image frame(random.between(1, 40), random.between(1, 300));
        std::ranges::generate(frame.samples, [&] { return random.between(0, 7) == 0 ? 0 : random.next(); });
        // Both runs start from the same frame and registers, so a result that hung on thread
        // timing or on state left by the first run could differ.
        EXPECT_EQ(corrected(frame), corrected(frame));
    }
}

}  // namespace
}  // namespace quarnix
