/*
 * Compares the vector prefilter with a plain scalar model of the same rules. Screen owns a plane,
 * the detector settings and the two threshold curves; run flags one tile of 2 by 2 groups, and
 * scalarFlag works out the expected flag for one group. Hand-made cases pin the rules first, then
 * scrambled screens look for disagreement on a single tile and on whole bands. The model copies
 * the narrow arithmetic too, so its masks are part of what is compared.
 */
#include "ubpc/defect/prefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/plane.h"
#include "support/guarded_buffer.h"
#include "testkit/random.h"
#include "ubpc/defect/suspicious_detector.h"

namespace quarnix {
namespace {

using Detector = CSW_UBPC_QUARN_SUSPCIOUS_V2P0;
using Flags = std::array<std::uint8_t, kTileGroups>;
using Table = std::array<std::uint32_t, 4>;
using Positions = std::bitset<16>;
using Values = std::array<int, 16>;

struct Screen {
    // By default the plane holds nothing but the footprint of one tile at (3, 3).
    explicit Screen(int width = 39, int height = 8)
        : memory(sizeof(std::uint16_t) * width * height),
          plane(memory.data<std::uint16_t>(), width, height) {}

    std::span<std::uint16_t> samples() const { return {plane.data(), memory.bytes().size() / 2}; }

    // Has to stay declared before plane, which is built from its data pointer; members are
    // initialised in order of declaration.
    test::GuardedBuffer memory;
    Plane<std::uint16_t> plane;
    Detector detector;
    std::array<Table, 2> slopes{};
    std::array<Table, 2> intercepts{};

    Flags run() {
        const test::GuardedBuffer flags(kTileGroups, 0xA5);
        detector.Run_Slim_uBPC_quarn_suspicious_8bit_2x32(plane.data(), 3, 3, nullptr, slopes[0].data(),
                                                          intercepts[0].data(), slopes[1].data(),
                                                          intercepts[1].data(), flags.data(), plane.width());
        Flags result;
        std::ranges::copy(flags.bytes(), result.begin());
        return result;
    }
};

// Gathers the positions closer than distance to the darkest or brightest value not yet taken.
// Zeros never set the extreme but do count as members, so a zero near a dark pixel can push the
// cluster over its limit. A cluster above the limit is dropped whole, not trimmed.
Positions scalarCluster(const Values& values, bool dark, Positions taken, int distance, int limit) {
    int extreme = dark ? 255 : 0;
    for (int i = 0; i < 16; ++i) {
        if (!taken[i] && values[i] != 0) {
            extreme = dark ? std::min(extreme, values[i]) : std::max(extreme, values[i]);
        }
    }
    Positions cluster;
    for (int i = 0; i < 16; ++i) {
        cluster[i] = !taken[i] && std::abs(values[i] - extreme) < distance;
    }
    // Just the low 8 bits of the limit count: -1 becomes 255 and admits all 16 positions, while
    // 256 becomes 0 and admits none.
    return static_cast<int>(cluster.count()) <= (limit & 255) ? cluster : Positions();
}

bool scalarFlag(const Screen& screen, int y, int x) {
    const auto p = screen.plane.around(y, x);
    std::array centre = {p(0, 0), p(0, 1), p(1, 0), p(1, 1)};
    std::ranges::sort(centre);
    // The level is the rounded mean of the two middle samples, so one outlier in the centre cannot
    // move it far. The sum is cut to 16 bits before halving, which matters for samples with high
    // bits set: 40000 + 30000 + 1 becomes 4465, and the level 2232.
    const std::uint32_t level = ((centre[1] + centre[2] + 1) & 0xFFFF) >> 1;
    const auto distance = [&](int curve) {
        // Each segment spans 256 levels and the last one also takes everything above. The product
        // and sum wrap at 32 bits, and 8 bits of the result are kept.
        const std::uint32_t segment = std::min(level >> 8, 3U);
        return static_cast<int>(
            ((screen.slopes[curve][segment] * level + screen.intercepts[curve][segment]) >> 10) & 255);
    };

    constexpr std::array kOffsets = {-3, 0, 1, 4};
    Values values;
    Positions found;
    for (int i = 0; i < 16; ++i) {
        values[i] = (p(kOffsets[i / 4], kOffsets[i % 4]) >> 2) & 255;
        // Values below 4 turn into zero here and are flagged whatever the clusters say.
        found[i] = values[i] == 0;
    }
    const auto& regs = screen.detector.regs;
    for (const bool dark : {true, false}) {
        const Positions first = scalarCluster(values, dark, {}, distance(0), regs.max_cluster_iter1);
        found |= first;
        if (regs.second_iter_enable != 0) {
            // The second pass leaves out what the first one found for the same polarity. If the
            // first cluster was dropped, nothing is taken and the search starts from the same
            // extreme again.
            found |= scalarCluster(values, dark, first, distance(1), regs.max_cluster_iter2);
        }
    }
    // These four positions combine the offsets 0 and 1, the group itself; the other twelve are
    // just its surroundings.
    return found[5] || found[6] || found[9] || found[10];
}

TEST(Prefilter, FlagsByItsOwnRules) {
    struct Sample {
        int y;
        int x;
        std::uint16_t value;
    };
    // The x offsets count from the tile's first column, so 6 falls in group 3 and 11 in group 5. A
    // knot of 1100 gives a distance of 275, cut to 19: the sample 480 is 120 against 100, which is
    // 20 away, and stands alone. Uncut, the distance would take in the whole patch.
    const struct {
        const char* name;
        std::uint32_t knot;
        int limit;
        std::vector<Sample> samples;
        Positions flagged;
    } cases[] = {
        {"flat", 40, 1, {}, 0},
        {"flat, any size allowed", 40, -1, {}, 0xFFFF},
        {"hot", 40, 1, {{0, 6, 1000}}, 1 << 3},
        {"limit cut to 8 bits", 40, 256, {{0, 6, 1000}}, 0},
        {"nearly zero", 40, 1, {{1, 11, 3}}, 1 << 5},
        {"a zero swells the dark cluster", 40, 1, {{0, 10, 20}, {-3, 14, 0}}, 0},
        {"distance cut to 8 bits", 1100, 1, {{0, 6, 480}}, 1 << 3},
    };
    for (const auto& c : cases) {
        Screen screen;
        std::ranges::fill(screen.samples(), 400);
        for (const Sample& sample : c.samples) {
            screen.plane(3 + sample.y, 3 + sample.x) = sample.value;
        }
        screen.detector.regs.max_cluster_iter1 = c.limit;
        // A knot of 40 gives 10240 >> 10 = 10 in 8-bit values. The second curve stays zero, and a
        // distance of zero gathers nothing, so the second pass cannot affect these cases.
        screen.intercepts[0].fill(256 * c.knot);

        const Flags flags = screen.run();
        for (int group = 0; group < kTileGroups; ++group) {
            EXPECT_EQ(flags[group], c.flagged[group] ? 1 : 0) << c.name << ", group " << group;
        }
    }
}

void scramble(Screen& screen, testkit::Random& random) {
    const auto oneIn = [&](int count) { return random.between(1, count) == 1; };
    screen.detector.regs.second_iter_enable = random.between(0, 3);
    screen.detector.regs.max_cluster_iter1 = oneIn(4) ? random.between(-2, 18) : random.between(0, 3);
    // This range straddles 256, so the cut to 8 bits yields both very large and very small limits.
    screen.detector.regs.max_cluster_iter2 = oneIn(4) ? random.between(250, 274) : random.between(0, 3);

    // Few levels and short distances make ties; bases at either end bring the zeros into reach.
    const int spread = 8 << random.between(0, 7);
    const int base = oneIn(2) ? random.between(0, 1) * (1024 - spread) : random.between(0, 1024 - spread);
    const bool wild = oneIn(8);
    for (int curve = 0; curve < 2; ++curve) {
        for (int segment = 0; segment < 4; ++segment) {
            screen.slopes[curve][segment] = wild ? random.next() : random.between(-2, 2);
            // The largest tame intercept gives a distance of spread / 4, which is the whole spread
            // once samples are reduced to 8 bits.
            screen.intercepts[curve][segment] = wild ? random.next() : random.between(0, 256 * spread);
        }
    }
    const int zeroRarity = 2 << random.between(0, 12);
    for (std::uint16_t& sample : screen.samples()) {
        sample = oneIn(12) ? random.between(0, 1023) : base + random.between(0, spread - 1);
        sample = oneIn(zeroRarity) ? 0 : sample;
        // Bits 10 to 15 vanish from the 8-bit values but still move the level. They are added
        // after the zeros, so 1024 still counts as zero in the clusters.
        sample |= wild ? random.between(0, 63) << 10 : 0;
    }
}

TEST(Prefilter, AgreesWithItsScalarForm) {
    testkit::Random random(2);
    // One screen serves all trials, since scramble rewrites every sample, curve entry and register
    // that scalarFlag reads.
    Screen screen;
    for (int trial = 0; trial < 10000; ++trial) {
        scramble(screen, random);
        const Flags flags = screen.run();
        for (int group = 0; group < kTileGroups; ++group) {
            ASSERT_EQ(flags[group], scalarFlag(screen, 3, 3 + 2 * group) ? 1 : 0)
                << trial << ", group " << group;
        }
    }
}

TEST(Prefilter, WalksABandLikeItsScalarForm) {
    using Groups = std::vector<std::pair<int, int>>;
    constexpr int kMargin = kLeastPrefilterMargin;
    testkit::Random random(4);
    for (int trial = 0; trial < 300; ++trial) {
        // Interior sizes start at 1 and need not be even or fill a tile, so the walk also meets
        // partial tiles.
        Screen screen(random.between(1, 100) + 2 * kMargin, random.between(1, 24) + 2 * kMargin);
        scramble(screen, random);
        // The first row may lie at or past the end when the interior is low; such a band has to
        // yield no groups.
        const RowRange rows = {kMargin + random.between(0, 3), screen.plane.height() - kMargin};

        Groups want;
        for (int y = rows.begin; y < rows.end; y += 2) {
            for (int x = kMargin; x < screen.plane.width() - kMargin; x += 2) {
                if (scalarFlag(screen, y, x)) {
                    want.emplace_back(y, x);
                }
            }
        }
        const PrefilterSettings settings = {screen.detector.regs,
                                            {screen.slopes[0].data(), screen.intercepts[0].data()},
                                            {screen.slopes[1].data(), screen.intercepts[1].data()}};
        Groups got;
        forEachFlaggedGroup(settings, screen.plane, kMargin, rows,
                            [&](int y, int x) { got.emplace_back(y, x); });
        // Comparing the lists in sequence also fixes the order: row by row, left to right, with no
        // group reported twice.
        ASSERT_EQ(got, want) << trial;
    }
}

}  // namespace
}  // namespace quarnix
