// Times each stage of a 12 MP frame, and the whole frame at 12 and 50 MP, in real time on all cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "api/context.h"
#include "frame_copy_reporter.h"
#include "testkit/random.h"
#include "testkit/rig.h"
#include "testkit/scene.h"

namespace quarnix::bench {
namespace {

using testkit::Rig;

using Size = std::pair<int, int>;
constexpr Size k12Megapixels{4000, 3000};
constexpr Size k50Megapixels{8160, 6144};

// The chart at a high sensor gain. Bell-shaped noise alone hardly ever gets past the prefilter, so one group
// in a hundred also has a flickering pixel, which goes all the way through the defect phase.
testkit::Shot noisyShot(Size size) {
    testkit::Shot shot = testkit::shootChart(size.first, size.second);
    testkit::addNoise(shot.mosaic, 8, 2);
    testkit::Random random(3);
    std::vector<std::uint16_t>& samples = shot.mosaic.samples;
    for (std::size_t i = 0; i < samples.size() / 400; ++i) {
        std::uint16_t& sample = samples[random.next() % samples.size()];
        sample = std::min(sample + random.between(200, 400), 1023);
    }
    return shot;
}

// Set up for this size, and warmed by one frame.
Rig& rigFor(Size size) {
    static std::unique_ptr<Rig> rig;
    if (!rig || Size(rig->frame.iWidth, rig->frame.iHeight) != size) {
        rig = std::make_unique<Rig>(noisyShot(size));
        rig->setUp();
        rig->runFrame();
    }
    return *rig;
}

// One thread copies a 12 MP frame of 16-bit samples. It rotates through far more memory than any cache holds.
void frameCopy(benchmark::State& state) {
    constexpr std::size_t kFrameBytes = 24'000'000;
    constexpr std::size_t kFrames = 24;
    static std::vector<char> memory(kFrames * kFrameBytes, 1);
    std::size_t from = 0;
    for ([[maybe_unused]] auto iteration : state) {
        std::memcpy(&memory[(from + 1) * kFrameBytes], &memory[from * kFrameBytes], kFrameBytes);
        benchmark::ClobberMemory();
        from = (from + 2) % kFrames;
    }
}

enum Stage { kUnpack = 1, kCorrection = 2, kRemosaic = 4, kPack = 8 };

// Always runs whole frames, so that each stage meets the samples and the cache that it would in a camera.
void stages(benchmark::State& state, int timed) {
    Rig& rig = rigFor(k12Megapixels);
    for ([[maybe_unused]] auto iteration : state) {
        std::chrono::duration<double> spent{};
        const auto run = [&](Stage stage, auto work) {
            const auto start = std::chrono::steady_clock::now();
            work();
            if ((timed & stage) != 0) {
                spent += std::chrono::steady_clock::now() - start;
            }
        };
        run(kUnpack,
            [&] { mipi_unpack.Run_v2(rig.inputBytes.data(), pTmpOutBuffer0, &rig.frame, &rig.tuning); });
        run(kCorrection, [&] { qrx_dspcl.Run(pTmpOutBuffer0, nullptr, &rig.frame, &rig.tuning); });
        run(kRemosaic,
            [&] { remosaic.Run(pTmpOutBuffer0, pTmpOutBuffer1, &rig.frame, nullptr, &rig.tuning); });
        run(kPack, [&] { Mipi_pack().Run(pTmpOutBuffer1, rig.outputBytes.data(), &rig.frame, &rig.tuning); });
        state.SetIterationTime(spent.count());
    }
}

void wholeFrame(benchmark::State& state, Size size) {
    Rig& rig = rigFor(size);
    for ([[maybe_unused]] auto iteration : state) {
        rig.runFrame();
    }
}

void registerBenchmarks() {
    const auto add = [](const char* name, auto... arguments) {
        return benchmark::RegisterBenchmark(name, arguments...)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(12);
    };
    add(kFrameCopy, frameCopy)->UseRealTime();
    add("12MP/unpack", stages, kUnpack)->UseManualTime();
    add("12MP/pack", stages, kPack)->UseManualTime();
    add("12MP/unpack+pack", stages, kUnpack | kPack)->UseManualTime();
    add("12MP/correction", stages, kCorrection)->UseManualTime();
    add("12MP/remosaic", stages, kRemosaic)->UseManualTime();
    add("12MP/frame", wholeFrame, k12Megapixels)->UseRealTime();
    add("50MP/frame", wholeFrame, k50Megapixels)->UseRealTime();
}

}  // namespace
}  // namespace quarnix::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    quarnix::bench::registerBenchmarks();
    quarnix::bench::FrameCopyReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    DeInitialize_run4pixel();
}
