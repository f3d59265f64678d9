/*
 * Checks which pixels of a patch the detector marks and which channel means it reports. A table of
 * small patches pins the rules, a random test compares the whole run with the same run put
 * together from the detector's single steps, and the last test follows the running sum and counts
 * between those steps. Samples are examined as quarter samples, and the channel of the centre
 * comes first: the others are looked at just when the centre itself is marked. The steps share the
 * mark map, so their order matters.
 */
#include "ubpc/defect/suspicious_detector.h"

#include <gmock/gmock.h>

#include <array>
#include <map>
#include <vector>

#include "testkit/random.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

using Detector = CSW_UBPC_QUARN_SUSPCIOUS_V2P0;
using Means = std::array<int, 4>;
using testing::ElementsAre;

// No mean in the table cases is negative, so -1 shows that a mean was left untouched.
constexpr Means kUnwritten = {-1, -1, -1, -1};

// A distance of 10 quarter samples at every level.
Detector detectorWithLimits(int first, int second) {
    Detector::Regs_quarn_suspicious regs = {0, {40, 40, 40, 40, 40}, 1, {40, 40, 40, 40, 40}, first, second,
                                            1};
    return Detector(&regs);
}

Patch patchOf(std::int16_t fill, const std::map<int, std::int16_t>& exceptions) {
    Patch patch;
    patch.fill(fill);
    for (const auto& [index, value] : exceptions) {
        patch[index] = value;
    }
    return patch;
}

struct Detection {
    // The marks start at 77, neither 0 nor 1023, so a mark that the detector fails to write shows
    // up.
    Patch marks = patchOf(77, {});
    Means means = kUnwritten;
};

Detection detect(Detector& detector, Patch patch, int iterations, int centreOnly) {
    // Both entry points share one signature, which lets a member pointer choose between one
    // iteration and two.
    const auto run = iterations == 1 ? &Detector::Run_Slim_uBPC_quarn_suspicious
                                     : &Detector::Run_Slim_uBPC_quarn_suspicious_v2;
    Detection result;
    (detector.*run)(patch.data(), nullptr, centreOnly, result.marks.data(), result.means.data());
    return result;
}

TEST(SuspiciousDetector, MarksZerosAndSmallClusters) {
    constexpr Means kFlat = {100, 100, 100, 100};
    // The sample 439 becomes 109, which is 9 from the 100 around it and joins the large cluster;
    // 440 becomes 110, at a distance of 10, and stands alone. In "other channels" the 432 stays
    // unmarked as 108 and lifts its mean to (1500 + 108 + 8) / 16 = 101. Zeros are marked in every
    // channel even when the centre alone is examined, but the bright pixel at 1 is then passed
    // over.
    const struct {
        const char* name;
        std::map<int, std::int16_t> samples;
        int iterations;
        int centreOnly;
        std::vector<int> marked;
        Means means;
    } cases[] = {
        {"flat", {}, 2, 0, {}, kUnwritten},
        {"dark", {{27, 20}}, 1, 0, {27}, kFlat},
        {"just in reach", {{27, 439}}, 1, 0, {}, kUnwritten},
        {"just out of reach", {{27, 440}}, 1, 0, {27}, kFlat},
        {"nearly zero", {{36, 3}, {26, 1}}, 1, 0, {26, 36}, kFlat},
        {"pair, one iteration", {{27, 1000}, {28, 1000}}, 1, 0, {}, kUnwritten},
        {"pair, two iterations", {{27, 1000}, {28, 1000}}, 2, 0, {27, 28}, kFlat},
        {"one behind another", {{27, 700}, {0, 1000}}, 2, 0, {0, 27}, kFlat},
        {"other channels", {{35, 0}, {1, 900}, {8, 40}, {9, 432}}, 1, 0, {1, 8, 35}, {100, 100, 100, 101}},
        {"centre only", {{35, 0}, {1, 900}, {8, 0}}, 1, 1, {8, 35}, kUnwritten},
        {"healthy centre", {{0, 900}, {1, 900}, {9, 0}}, 2, 0, {0, 9}, kUnwritten},
    };
    // The first iteration allows one pixel per cluster and the second two, which is why a bright
    // pair is found by the second iteration alone.
    Detector detector = detectorWithLimits(1, 2);
    for (const auto& c : cases) {
        Patch marks{};
        for (const int index : c.marked) {
            marks[index] = 1023;
        }
        const Detection result = detect(detector, patchOf(400, c.samples), c.iterations, c.centreOnly);
        EXPECT_EQ(result.marks, marks) << c.name;
        EXPECT_EQ(result.means, c.means) << c.name;
    }
}

// Runs the single steps on one channel. The detector comes by value because the second iteration
// overwrites one of its registers, and that must not reach the next channel or the caller.
void examineStepByStep(Detector detector, int level, int iterations, std::array<int, 16> offsets,
                       std::int16_t* values, std::int16_t* map) {
    for (int iteration = 0; iteration < iterations; ++iteration) {
        const int distance =
            scaledCurveAt(iteration == 0 ? detector.regs.thr_iter1 : detector.regs.thr_iter2, level) >> 10;
        int min = 0, max = 0, darkSize = 0, brightSize = 0, sum = 0, excluded = 0, mean = 0;
        int dark[16], bright[16];
        if (iteration == 0) {
            // The extremes have to be known before clustering, which gathers pixels around them.
            detector.Find_min_max(values, offsets.data(), 16, &min, &max);
            detector.Semi_clustering(values, min, max, distance, offsets.data(), 16, &darkSize, dark,
                                     &brightSize, bright, &sum, &excluded);
        } else {
            // Mark_susp_pixels is the same call in both iterations, so the second limit is put
            // where the first one was.
            detector.regs.max_cluster_iter1 = detector.regs.max_cluster_iter2;
            detector.Find_min_max_2nd_iter(values, map, offsets.data(), 16, &min, &max);
            detector.Semi_clustering_2nd_iter(values, map, min, max, distance, offsets.data(), 16, &darkSize,
                                              dark, &brightSize, bright, &sum, &excluded);
        }
        // Both clusters are gathered before either is marked. The sum is shared, so pixels marked
        // as dark are already gone from it when the bright cluster is handled.
        detector.Mark_susp_pixels(values, darkSize, dark, &sum, excluded, map, &mean);
        detector.Mark_susp_pixels(values, brightSize, bright, &sum, excluded, map, &mean);
    }
}

Detection detectStepByStep(Detector& detector, Patch patch, int iterations, int centreOnly) {
    // Has to be read before the loop below reduces the samples to quarters, as the curves take the
    // level at full scale.
    const int level = centreLevel(patch.data());
    for (std::int16_t& sample : patch) {
        sample >>= 2;
    }
    Detection result{.marks = {}};
    // Offsets are relative to pixel 27, row 3 and column 3, and may be negative, so samples and
    // marks are both addressed from there.
    std::int16_t* values = &patch[27];
    std::int16_t* map = &result.marks[27];
    // Zeros are marked across the whole patch first, since they can mark the centre and so decide
    // whether the other channels are examined.
    detector.Mark_static_BPs_as_susp(values, map);

    for (int channel = 0; channel < 4; ++channel) {
        examineStepByStep(detector, level, iterations, susp_channel_offsets[channel], values, map);
        // This comes after the clusters of channel 0 are marked and before its mean is stored, so
        // a healthy centre leaves all four means unwritten.
        if (centreOnly != 0 || !hasCentreMark(result.marks.data())) {
            break;
        }
        int sum = 0;
        int count = 0;
        for (const int offset : susp_channel_offsets[channel]) {
            sum += map[offset] == 0 ? values[offset] : 0;
            count += map[offset] == 0 ? 1 : 0;
        }
        // Adding half the count rounds the mean to nearest for positive sums. A channel with every
        // pixel marked reports 0 instead of dividing by zero.
        result.means[channel] = count == 0 ? 0 : (sum + count / 2) / count;
    }
    return result;
}

TEST(SuspiciousDetector, AgreesWithItsSingleSteps) {
    testkit::Random random(1);
    for (int trial = 0; trial < 5000; ++trial) {
        const bool wild = trial % 8 == 0;
        // The limits run from -1, below any cluster size, to 17, above the 16 pixels of a channel;
        // the second goes past 16 bits in wild trials.
        Detector detector =
            detectorWithLimits(random.between(-1, wild ? 17 : 3), random.between(-1, wild ? 70000 : 5));
        detector.regs.marker_full_scale = random.between(0, 1);
        detector.regs.second_iter_enable = random.between(0, 3);
        for (int knot = 0; knot < 5; ++knot) {
            detector.regs.thr_iter1[knot] =
                wild ? random.between(INT32_MIN, INT32_MAX) : random.between(-20, 200);
            detector.regs.thr_iter2[knot] = random.between(-20, wild ? 40000 : 200);
        }
        Patch patch;
        const int base = random.between(0, 900);
        // One trial in four is mostly zeros, which makes channels without a single unmarked pixel
        // likely.
        const int zeroPercent = random.between(0, 3) == 0 ? 90 : 2;
        for (std::int16_t& sample : patch) {
            sample = wild ? random.between(INT16_MIN, INT16_MAX) : base + random.between(0, 120);
            sample = random.between(0, 9) == 0 ? random.between(0, 1023) : sample;
            sample = random.between(0, 99) < zeroPercent ? 0 : sample;
        }

        const int iterations = random.between(1, 2);
        // The division yields 1 for a draw of 3 and 0 otherwise, so one trial in four looks at the
        // centre channel alone.
        const int centreOnly = random.between(0, 3) / 3;
        const Detection got = detect(detector, patch, iterations, centreOnly);
        // With the second iteration switched off in the registers, the two-iteration entry point
        // has to give the result of one.
        const Detection want = detectStepByStep(
            detector, patch, detector.regs.second_iter_enable != 0 ? iterations : 1, centreOnly);
        ASSERT_EQ(got.marks, want.marks) << trial;
        ASSERT_EQ(got.means, want.means) << trial;
    }
}

TEST(SuspiciousDetector, SingleStepsKeepTheirAccounts) {
    Detector detector = detectorWithLimits(2, 0);
    Patch patch = patchOf(100, {{27, 0}, {28, 10}, {35, 14}});
    Patch marks{};
    std::int16_t* values = &patch[27];
    std::int16_t* map = &marks[27];
    std::array offsets = susp_channel_offsets[0];

    int min = 0, max = 0;
    // The single offset passed is that of the zero at 27. It is skipped, so the starting values
    // 1024 and 0 come back.
    detector.Find_min_max(values, &offsets[5], 1, &min, &max);
    EXPECT_THAT((std::array{min, max}), ElementsAre(1024, 0));

    int darkSize = 0, brightSize = 0, sum = 99, zeros = 0, mean = 0;
    int dark[16], bright[16];
    // The samples 10 and 14 are within 11 of the minimum. The zero would be as well, but it is
    // counted apart. The old sum of 99 is discarded: 13 * 100 + 10 + 14 = 1324.
    detector.Semi_clustering(values, 10, 100, 11, offsets.data(), 16, &darkSize, dark, &brightSize, bright,
                             &sum, &zeros);
    EXPECT_THAT((std::array{darkSize, dark[0], dark[1], brightSize, sum, zeros}),
                ElementsAre(2, 1, 8, 13, 1324, 1));

    // Thirteen pixels exceed the limit of 2, so nothing is marked and the mean is 1324 / 15 = 88,
    // the zero being left out of the count.
    detector.Mark_susp_pixels(values, brightSize, bright, &sum, zeros, map, &mean);
    EXPECT_THAT((std::array{sum, mean}), ElementsAre(1324, 88));
    // Two pixels are within the limit: both are marked, 24 leaves the sum, and the mean becomes
    // 1300 / 13 = 100.
    detector.Mark_susp_pixels(values, darkSize, dark, &sum, zeros, map, &mean);
    EXPECT_THAT((std::array{sum, mean}), ElementsAre(1300, 100));
    EXPECT_EQ(marks, patchOf(0, {{28, 1023}, {35, 1023}}));

    // This count is added to, unlike the sum, which is set anew: 5 plus two marked pixels and one
    // zero makes 8.
    int excluded = 5;
    detector.Semi_clustering_2nd_iter(values, map, 10, 100, 11, offsets.data(), 16, &darkSize, dark,
                                      &brightSize, bright, &sum, &excluded);
    EXPECT_THAT((std::array{darkSize, brightSize, sum, excluded}), ElementsAre(0, 13, 1300, 8));
}

}  // namespace
}  // namespace quarnix
