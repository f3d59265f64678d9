// Whole frames through the shared library, as a host sees it.
#include <gtest/gtest.h>
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <bit>
#include <climits>
#include <thread>

#include "support/capture.h"
#include "testkit/random.h"
#include "testkit/rig.h"
#include "testkit/scene.h"

namespace quarnix {
namespace {

using namespace testkit;

class WholeFrame : public testing::Test {
protected:
    void TearDown() override { DeInitialize_run4pixel(); }

    static std::vector<std::uint8_t> outputOf(const Shot& shot) {
        Rig rig(shot);
        rig.setUp();
        rig.runFrame();
        EXPECT_EQ(rig.frame.reported_status, 0);
        return rig.outputBytes;
    }
};

std::uint64_t hashOf(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t hash = 0;
    for (const std::uint8_t byte : bytes) {
        hash = scramble(hash + byte + 1);
    }
    return hash;
}

TEST_F(WholeFrame, ComesCloseToTheTrueBayerFrameAndCloserWithCorrection) {
    for (const int order : {0, 3}) {
        Shot shot = shootChart(768, 408, order);
        const Image truth = bayerFrame(chart, 768, 408, order);
        const double corrected = psnr(decodeRaw(outputOf(shot), outputLayout(shot.settings)), truth);
        shot.settings.mode = MODE_SKIP_CORRECTION;
        const double uncorrected = psnr(decodeRaw(outputOf(shot), outputLayout(shot.settings)), truth);
        EXPECT_GT(corrected, 40) << order;
        EXPECT_GT(corrected, uncorrected + 6) << order;
    }
}

// The hashes were recorded from an x86 build. They do not show that the frames are right, only that every
// processor and every later version gives the same bytes.
TEST_F(WholeFrame, GivesTheSameBytesEverywhere) {
    const struct {
        int width, height, order;
        PackType input, output;
        int ratioMode;
        std::uint64_t hash;
    } cases[] = {
        {768, 408, 0, PACK_TYPE_RAW10, PACK_TYPE_RAW10, 1, 0xE12D241259D73CC5},
        {612, 300, 3, PACK_TYPE_MTK, PACK_TYPE_PACK12, 0, 0x2BC67AB5176F1816},
        {388, 284, 0, PACK_TYPE_PACK12, PACK_TYPE_MTK, 0, 0x2B03B4C66279E5EA},
        {193, 57, 0, PACK_TYPE_16BIT, PACK_TYPE_16BIT, 1, 0x238613BED427729C},
    };
    for (const auto& c : cases) {
        Shot shot = shootChart(c.width, c.height, c.order);
        shot.settings.input_pack_type = c.input;
        shot.settings.output_pack_type = c.output;
        shot.tuning.ice_ratio_mode = c.ratioMode;
        EXPECT_EQ(hashOf(outputOf(shot)), c.hash) << c.width << " x " << c.height;
    }
}

TEST_F(WholeFrame, RunsOnASmallStack) {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "the sanitizer's own thread data leaves only 128 KB of a stack of this size";
#endif
    static const Shot shot = shootChart(400, 120);
    static std::vector<std::uint8_t> output;
    const auto run = [](void*) -> void* {
        output = outputOf(shot);
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, nullptr), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(output, outputOf(shot));
}

TEST_F(WholeFrame, ACancelInMidFrameLeavesTheOutputUntouchedOrComplete) {
    const Shot shot = shootChart(768, 408);
    const std::vector<std::uint8_t> complete = outputOf(shot);
    Rig rig(shot);
    int word = 0;
    rig.frame.flush_enable = 1;
    rig.frame.flush_status = &word;
    rig.setUp();

    // Ever later, until the cancel comes after the last stage has begun.
    for (std::chrono::microseconds delay(20); rig.outputIsUntouched(); delay += delay / 2) {
        word = 0;
        const std::jthread canceller([&] {
            std::this_thread::sleep_for(delay);
            std::atomic_ref(word).store(1, std::memory_order_relaxed);
        });
        rig.runFrame();
        ASSERT_EQ(rig.frame.reported_status, 0);
    }
    EXPECT_EQ(rig.outputBytes, complete);
}

// A few words at a time, so that most frames still get past the checks at the door.
TEST_F(WholeFrame, SurvivesExtremeTuningsAndFrameFields) {
    constexpr int kExtremes[] = {INT_MIN, -65536, -1, 0, 1, 2, 31, 32767, 65536, INT_MAX};
    const Shot shot = shootChart(224, 72);
    Rig rig(shot);
    rig.setUp();
    const Run4pixelproc_input soundFrame = rig.frame;
    Random random(1);
    const auto extreme = [&] { return kExtremes[random.next() % std::size(kExtremes)]; };

    for (int round = 0; round < 150; ++round) {
        auto words = std::bit_cast<std::array<std::int32_t, 561>>(shot.tuning);
        for (int i = 0; i < 40; ++i) {
            words[random.between(0, 560)] = extreme();
        }
        rig.tuning = std::bit_cast<Port_params>(words);
        // The size of the gain maps is a promise about the host's buffer.
        rig.tuning.ggc_planes = shot.tuning.ggc_planes;
        rig.tuning.ggc_blocks_x = shot.tuning.ggc_blocks_x;
        rig.tuning.ggc_blocks_y = shot.tuning.ggc_blocks_y;

        Run4pixelproc_input& f = rig.frame = soundFrame;
        for (int* field : {&f.wb_rgain, &f.wb_grgain, &f.wb_bgain, &f.pedestal, &f.pix_order, &f.crop_enable,
                           &f.startX, &f.startY, &f.orgWidth, &f.orgHeight}) {
            *field = random.between(0, 3) == 0 ? extreme() : *field;
        }
        rig.runFrame();
        ASSERT_EQ(f.reported_status, f.pix_order == 0 ? 0 : -1) << round;
    }
}

// The sanitizers replace the allocator, and look for leaks themselves.
TEST_F(WholeFrame, HoldsNoMoreMemoryAfterManyFramesAndSetUps) {
    Rig rig(shootChart(224, 72));
    const auto bytesInUseAfter = [&](int rounds) {
        test::logOf([&] {
            for (int i = 0; i < rounds; ++i) {
                rig.setUp();
                rig.runFrame();
            }
        });
        const struct mallinfo2 heap = mallinfo2();
        return heap.uordblks + heap.hblkhd;
    };
    const std::size_t before = bytesInUseAfter(20);
    // The allocator's own arenas and caches account for some growth; one leaked table a round would exceed
    // it.
    EXPECT_LT(bytesInUseAfter(100), before + 200'000);
}

}  // namespace
}  // namespace quarnix
