/*
 * Runs the static corrector with the library initialised and checks what reaches the plane. Defect
 * pages are built by the frame helper or filled with random bytes; singles are then marked with 0
 * and clusters are repaired in place. The two stages share the pages, and the single stage leaves
 * out what falls into a cluster window. The last tests cover wild input, where the margins must
 * stay as they were, and two small helpers of the corrector.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <set>

#include "kuvrex.h"
#include "listed_frame.h"
#include "support/capture.h"
#include "support/guarded_buffer.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"

namespace quarnix {
namespace {

using test::ListedFrame;
using testing::ElementsAre;
using testing::IsEmpty;
using testkit::Defect;
using testkit::Pixel;
using testkit::rectangle;

// Initialises the library before each test and releases it afterwards, so no test depends on
// another's state.
class StaticCorrection : public testing::Test {
protected:
    StaticCorrection() {
        SCBPC_params_init params = {0, 2, 0, 0};
        SCBPC_quarn_init(params);
    }
    ~StaticCorrection() override { SCBPC_quarn_deinit(); }
};

TEST_F(StaticCorrection, MarksListedSinglesInEveryColourOrder) {
    for (int order = 0; order < 4; ++order) {
        ListedFrame frame(64, 40);
        frame.corrector.regs.pix_order = order;
        // In a 64 x 40 frame (9, 9) and (30, 54) are the outermost positions that survive, while
        // (8, 20) is one row too close to the border. An entry may mark more than one pixel.
        frame.list({{{9, 9}}, {{8, 20}}, {{20, 30}, {21, 31}}, {{30, 54}}}, {});
        frame.markSingles();
        EXPECT_EQ(frame.pixelsAt(0), (Defect{{9, 9}, {20, 30}, {21, 31}, {30, 54}})) << order;
    }
}

TEST_F(StaticCorrection, TakesOnlyWholePages) {
    // A page holds 12 singles, so 13 of them need two pages, or 128 bytes. With 127 the second
    // page is incomplete and its only defect is lost; sizes below 64, negative ones included, give
    // nothing.
    for (const auto& [size, marks] : {std::pair{128, 13}, {127, 12}, {63, 0}, {0, 0}, {-64, 0}}) {
        std::vector<Defect> singles;
        for (const Pixel pixel : rectangle(10, 10, 1, 13)) {
            singles.push_back({pixel});
        }
        ListedFrame frame(64, 40);
        frame.list(singles, {});
        frame.corrector.regs.otp_size = size;
        frame.markSingles();
        EXPECT_EQ(frame.pixelsAt(0).size(), marks) << size;
    }
}

TEST_F(StaticCorrection, NullPagesAreNoPages) {
    ListedFrame frame(64, 40);
    const testkit::Image before = frame.plane;
    // A size that promises ten pages must not lead to a read through the null pointer.
    frame.corrector.regs.otp_size = 640;
    frame.corrector.Run_Slim_uBPC_quarn_static(frame.plane.data(), nullptr);
    frame.corrector.Run_Slim_uBPC_quarn_cluster_static(frame.plane.data(), frame.plane.data(), nullptr);
    EXPECT_EQ(frame.plane, before);
}

TEST_F(StaticCorrection, LeavesExactlyTheClusterWindowsUnmarked) {
    constexpr int kSize = 160;
    testkit::Random random(1);
    std::vector<Defect> clusters(40);
    std::set<Pixel> inWindows;
    for (Defect& cluster : clusters) {
        // Centres are even and run from 12 to 146, so that they are accepted as they are and the
        // windows can be computed here.
        const Pixel centre = {2 * random.between(6, 73), 2 * random.between(6, 73)};
        cluster = {centre};
        // A window reaches seven pixels before its centre and eight behind it. Windows may
        // overlap, which the set absorbs.
        const Defect window = rectangle(centre.y - 7, centre.x - 7, 16, 16);
        inWindows.insert(window.begin(), window.end());
    }
    std::vector<Defect> singles;
    Defect expected;
    // Covers every position where a single defect is allowed, each as its own entry, so that one
    // inside a window cannot take a neighbour with it.
    for (const Pixel pixel : rectangle(9, 9, kSize - 18, kSize - 18)) {
        singles.push_back({pixel});
        if (!inWindows.contains(pixel)) {
            expected.push_back(pixel);
        }
    }

    ListedFrame frame(kSize, kSize);
    frame.list(singles, clusters);
    frame.markSingles();
    EXPECT_EQ(frame.pixelsAt(0), expected);
}

TEST_F(StaticCorrection, DropsASingleDefectThatOnlyTouchesAWindow) {
    ListedFrame frame(64, 64);
    // The window spans columns 23 to 38. Column 39 lies outside, yet its pixel goes unmarked
    // because the entry is dropped as a whole.
    frame.list({{{30, 38}, {30, 39}}}, {{{30, 30}}});
    frame.markSingles();
    EXPECT_THAT(frame.pixelsAt(0), IsEmpty());
}

TEST_F(StaticCorrection, RepairsClustersCloseToTheScene) {
    const auto scene = [](int y, int x) {
        return testkit::Colour{700 - 3 * x, 200 + 2 * x + y, 150 + 4 * y};
    };
    const std::vector<Defect> clusters = {rectangle(20, 20, 2, 4), rectangle(20, 50, 4, 2),
                                          rectangle(48, 24, 4, 4), rectangle(50, 62, 4, 4),
                                          rectangle(71, 41, 2, 2)};
    for (int order = 0; order < 4; ++order) {
        const testkit::Image truth = testkit::withMargins(testkit::quarnixFrame(scene, 96, 96, order));
        ListedFrame frame(96, 96);
        frame.plane = truth;
        frame.corrector.regs.pix_order = order;
        frame.corrector.regs.wb_rgain = testkit::kRedGain;
        frame.corrector.regs.wb_bgain = testkit::kBlueGain;
        for (const Defect& cluster : clusters) {
            for (const Pixel pixel : cluster) {
                // Far above the scene around it, so a pixel left unrepaired would miss the
                // tolerance of 8.
                frame(pixel.y, pixel.x) = 1023;
            }
        }
        frame.list({}, clusters);
        frame.repairClusters();
        // Covers the whole padded plane, so samples that were never defective are held to the
        // tolerance as well.
        for (std::size_t i = 0; i < truth.samples.size(); ++i) {
            ASSERT_NEAR(frame.plane.samples[i], truth.samples[i], 8) << "order " << order << ", sample " << i;
        }
    }
}

TEST_F(StaticCorrection, HostilePagesAndRegistersStayInsideTheFrame) {
    constexpr std::array kWild = {INT_MIN, INT_MIN + 20, -65536, -21, -1, 0, 1, 77, INT_MAX - 20, INT_MAX};
    // Eight pages and five stray bytes that do not make up a page.
    constexpr int kPageBytes = 8 * kDefectPageBytes + 5;
    testkit::Random random(2);
    // Three times in four a value from the given range, otherwise an extreme one, so that many
    // frames get past the early checks and still meet odd registers.
    const auto mostly = [&](int low, int high) {
        return random.between(0, 3) > 0 ? random.between(low, high) : kWild[random.next() % kWild.size()];
    };
    const test::GuardedBuffer pages(kPageBytes);
    int framesChanged = 0;

    const auto runFrame = [&] {
        for (int i = 0; i < kPageBytes; ++i) {
            pages.data()[i] = random.between(0, 255);
        }
        // A valid header and a plausible count and type keep most random pages from being rejected
        // at once. Type 3, and four entries of type 2, are still malformed.
        for (std::uint8_t* page = pages.data(); page + 64 <= pages.data() + kPageBytes; page += 64) {
            std::ranges::copy(std::array{0xFF, 0, random.between(0, 4)}, page);
            page[63] = random.between(0, 3);
            // Coordinates below 32, so that many entries survive.
            for (const int first : {3, 7, 12, 16, 21, 25, 30, 34, 39, 43, 48, 52, 59}) {
                page[first] = page[first + 1] = 0;
                page[first + 2] &= 0x11;
            }
        }
        const int width = random.between(1, 48);
        const int height = random.between(1, 48);
        ListedFrame frame(width, height);
        auto& regs = frame.corrector.regs;
        regs.otp_size = kPageBytes;
        regs.crop_enable = random.between(0, 1);
        // Integer division makes this 1 in one case out of five. The base shifts entries and would
        // push many out of the frame if it were on more often.
        regs.otp_base_enable = random.between(0, 4) / 4;
        for (int* word :
             {&regs.pix_order, &regs.otp_offset_x, &regs.otp_offset_y, &regs.startX, &regs.startY}) {
            *word = mostly(0, 3);
        }
        for (int* word : {&regs.orgWidth, &regs.orgHeight, &regs.cluster_low_threshold,
                          &regs.cluster_low_lift, &regs.wb_rgain, &regs.wb_grgain}) {
            *word = mostly(30, 50);
        }
        const testkit::Image before = frame.plane;
        frame.corrector.Run_Slim_uBPC_quarn_cluster_static(frame.plane.data(), frame.plane.data(),
                                                           pages.data());
        frame.corrector.Run_Slim_uBPC_quarn_static(frame.plane.data(), pages.data());
        framesChanged += frame.plane != before ? 1 : 0;

        // Changes inside the frame are legitimate, so it is painted over with the fill value. What
        // the comparison then sees is the margin, which must be untouched.
        for (const Pixel pixel : rectangle(0, 0, height, width)) {
            frame(pixel.y, pixel.x) = before(0, 0);
        }
        EXPECT_EQ(frame.plane, before);
    };
    // Captures the complaints that unknown colour orders print, which would otherwise flood the
    // log.
    test::stdoutOf([&] {
        for (int round = 0; round < 1500; ++round) {
            runFrame();
        }
    });
    // Guards against a hollow pass: if the pages were always rejected, the margins would be intact
    // without anything having been tested.
    EXPECT_GT(framesChanged, 100);
}

TEST_F(StaticCorrection, CopiesNeighboursAndNamesChannels) {
    std::array<std::uint16_t, 12> plane = {0, 1, 2, 3, 4, 5, 0xFC06, 7, 8, 9, 10, 11};
    std::array<std::int16_t, 7> copy{};
    StaticCorrector corrector;
    // Copies rows 1 and 2, columns 1 to 3, of a plane four samples wide. 0xFC06 arrives as 6
    // because only the low ten bits are kept, and the seventh element stays 0 to show that no more
    // than six are written.
    corrector.Get_NB(plane.data(), copy.data(), 4, 0, 1, 2, 0, 1, 3);
    EXPECT_THAT(copy, ElementsAre(5, 6, 7, 9, 10, 11, 0));

    std::uint16_t channel = 0;
    corrector.Get_Channel(&channel, 2, 1, 3);
    EXPECT_EQ(channel, 1);
}

}  // namespace
}  // namespace quarnix
