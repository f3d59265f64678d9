// The generated pipelines against the chained reference stages, sample for sample.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <climits>

#include "pipeline/direction_costs.h"
#include "remosaic/reference/chain.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"

namespace quarnix::test {
namespace {

using testkit::Image;
using testkit::Random;

// Small patches, each a shrunken piece of the chart, a faint or harsh noise, or hard-edged stripes, so that
// even the smallest frame holds all of them. The margins are part of the scene and mirror nothing.
Image patchwork(int width, int height, int order, std::uint64_t seed) {
    const auto scene = [seed](int y, int x) -> testkit::Colour {
        Random patch(testkit::scramble(seed << 40 | (y / 18) << 20 | x / 22));
        Random pixel(testkit::scramble(seed << 40 | y << 20 | x));
        const auto anyColour = [](Random& random) {
            return testkit::Colour{random.between(0, 959), random.between(0, 959), random.between(0, 959)};
        };
        const testkit::Colour ground = anyColour(patch);
        const testkit::Colour figure = anyColour(patch);
        const int slopeY = patch.between(-2, 2);
        const int slopeX = patch.between(0, 2);
        switch (patch.between(0, 4)) {
        case 0:
            return ground;
        case 1:
            return anyColour(pixel);
        case 2:
            return ((slopeY * y + slopeX * x) & 8) != 0 ? figure : ground;
        default:
            return testkit::chart(3 * y, 3 * x);
        }
    };
    Image padded = testkit::quarnixFrame(scene, width + 2 * kMargin, height + 2 * kMargin, order);
    testkit::addNoise(padded, 6, seed);
    return padded;
}

// Far around the working values, but short of where the two sides' word widths begin to matter.
void varyTuning(Converter& c, Random& random) {
    c.m_wb_r = random.between(700, 2600);
    c.m_wb_b = random.between(700, 2600);
    c.m_GhpfHVg = random.between(0, 24);
    c.m_GhpfSBg = random.between(0, 24);
    c.m_sharech_wmult = random.between(0, 64);
    c.m_interch_wmult = random.between(0, 64);
    c.m_intrach_wmult = random.between(0, 64);
    c.m_half_dir_same_th = random.between(130, 400);
    c.m_half_dir_diff_th = random.between(130, 400);
    c.m_half_dir_diff_max = random.between(400, 3000);
    c.m_half_dir_str_sum = random.between(0, 6000);
    c.m_half_dir_hv_power = random.between(0, 256);
    for (int& knot : c.m_desat_w1) {
        knot = random.between(0, 1024);
    }
    for (int& knot : c.m_desat_w2) {
        knot = random.between(0, 700);
    }
    for (int& knot : c.m_flat_knots) {
        knot = random.between(0, 80);
    }
    c.flat_detect_mode = std::array{1, 1, 1, 0, 2}[random.between(0, 4)];
}

Image runPipeline(Converter& converter, Image padded) {
    Image frame(padded.width - 2 * kMargin, padded.height - 2 * kMargin, 0xFFFF);
    converter.RunHW(padded.data(), frame.data(), frame.width, frame.height);
    return frame;
}

testing::AssertionResult sameSamples(const Image& pipeline, const Image& reference) {
    const auto [ours, theirs] = std::ranges::mismatch(pipeline.samples, reference.samples);
    if (ours == pipeline.samples.end()) {
        return testing::AssertionSuccess();
    }
    const auto index = ours - pipeline.samples.begin();
    return testing::AssertionFailure()
           << "row " << index / pipeline.width << ", column " << index % pipeline.width << ": pipeline "
           << *ours << ", reference " << *theirs;
}

// Counts the red and blue pixels of the frame for which a condition holds at their index in the padded plane.
template <typename Condition>
int countRedAndBlue(const Converter& converter, Condition holds) {
    int count = 0;
    for (int y = kMargin; y < kMargin + converter.m_height; ++y) {
        for (int x = kMargin; x < kMargin + converter.m_width; ++x) {
            count += !isGreen(colourChannel(y, x, 0)) && holds(y * converter.m_pad_width + x);
        }
    }
    return count;
}

class Pipeline : public testing::TestWithParam<int> {
protected:
    static void setUp(Converter& converter) {
        converter.m_pix_order = GetParam();
        converter.m_wb_r = testkit::kRedGain;
        converter.m_wb_b = testkit::kBlueGain;
    }
};

TEST_P(Pipeline, EqualsReferenceOnASceneThatTakesEveryPath) {
    Converter converter(193, 57);
    setUp(converter);
    const Image padded = patchwork(193, 57, GetParam(), 1);
    const ChainResult chain = runChain(converter, padded);
    EXPECT_TRUE(sameSamples(runPipeline(converter, padded), chain.frame));

    for (int code = DIR_ANTI_DIAGONAL; code <= DIR_FLAT; ++code) {
        EXPECT_GT(countRedAndBlue(converter, [&](int i) { return chain.codes[i] == code; }), 100) << code;
    }
    EXPECT_GT(countRedAndBlue(converter, [&](int i) { return chain.weights[i] < 1024; }), 100);
    EXPECT_THAT(chain.frame.samples, testing::IsSupersetOf({0, 1023}));

    // A power of 128 leaves the costs as they are.
    converter.m_half_dir_hv_power = 128;
    const ChainResult unrefined = runChain(converter, padded);
    for (const Direction axis : {DIR_HORIZONTAL, DIR_VERTICAL}) {
        const auto isRefined = [&](int i) { return chain.codes[i] == axis && unrefined.codes[i] != axis; };
        EXPECT_GT(countRedAndBlue(converter, isRefined), 10) << axis;
    }
}

TEST_P(Pipeline, EqualsReferenceWithVariedTuningsAndSizes) {
    // One tile, then last tiles and strips at every phase of the unit, then more than two of each.
    constexpr int kSizes[][2] = {{192, 56}, {193, 59}, {194, 58}, {195, 57}, {200, 60}, {391, 114}};
    Random random(GetParam());
    for (int round = 0; round < 18; ++round) {
        const auto [width, height] = kSizes[round % std::size(kSizes)];
        Converter converter(width, height);
        setUp(converter);
        varyTuning(converter, random);
        const Image padded = patchwork(width, height, GetParam(), round);
        EXPECT_TRUE(sameSamples(runPipeline(converter, padded), runChain(converter, padded).frame))
            << "round " << round;
    }
}

// In a taller frame of this width, a band with a late seed runs off the end of h_lfsr. The pipeline then
// repeats the last entry while the reference runs on, and the last columns may differ.
TEST_P(Pipeline, EqualsReferenceAtTheGreatestWidth) {
    Converter converter(12036, 56);
    setUp(converter);
    const Image padded = patchwork(12036, 56, GetParam(), 2);
    EXPECT_TRUE(sameSamples(runPipeline(converter, padded), runChain(converter, padded).frame));
}

// Here the pipeline's 16-bit sums and 32-bit products wrap and the reference stages part from it, so the
// hashes come from a separate scalar model of that arithmetic.
TEST_P(Pipeline, WrapsLikeItsScalarModel) {
    Random random(7);
    std::uint64_t hash = 0;
    for (int round = 0; round < 24; ++round) {
        Converter c(193, 57);
        setUp(c);
        varyTuning(c, random);
        for (int* word :
             {&c.m_wb_r, &c.m_wb_b, &c.m_GhpfHVg, &c.m_GhpfSBg, &c.m_sharech_wmult, &c.m_interch_wmult,
              &c.m_intrach_wmult, &c.m_half_dir_same_th, &c.m_half_dir_diff_th, &c.m_half_dir_diff_max,
              &c.m_half_dir_str_sum, &c.m_half_dir_hv_power, &c.m_desat_w1[0], &c.m_desat_w2[1]}) {
            if (random.between(0, 3) == 0) {
                const int anyWord = random.between(INT_MIN, INT_MAX);
                *word = anyWord >> random.between(0, 24);
            }
        }
        c.m_wb_r = std::max(c.m_wb_r, 1);
        c.m_wb_b = std::max(c.m_wb_b, 1);

        Image padded = patchwork(193, 57, GetParam(), round);
        for (std::uint16_t& sample : padded.samples) {
            sample = low16(sample << (round % 4 * 2));
        }
        const Image frame = runPipeline(c, padded);
        for (const std::uint16_t sample : frame.samples) {
            hash = testkit::scramble(hash + sample + 1);
        }
    }
    EXPECT_EQ(hash, GetParam() == 0 ? 14643136589298513898U : 1164681499674010834U);
}

INSTANTIATE_TEST_SUITE_P(Order, Pipeline, testing::Values(0, 3), testing::PrintToStringParamName());

}  // namespace
}  // namespace quarnix::test
