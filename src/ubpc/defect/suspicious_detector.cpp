// The detection works on quarter samples, and strikes a pixel out by setting it to 0. Known defects and
// suspicious pixels then look alike: they join no cluster, count for no mean and get a mark at the end.

#include "ubpc/defect/suspicious_detector.h"

#include <algorithm>
#include <array>
#include <functional>
#include <span>

#include "base/fixed_point.h"
#include "ubpc/defect/simd.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

using Regs = CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Regs_quarn_suspicious;

// Both possible markers differ from 0, so a 0 in a map can stand for an unmarked pixel.
std::int16_t markerOf(const Regs& regs) {
    return regs.marker_full_scale != 0 ? kMaxSample : 1;
}

// Lane by lane, the smallest and the largest of the values that are not 0. Without any, min > max.
struct Extremes {
    // The starting values lie at the wrong ends of the range, so the first value other than 0
    // replaces both.
    PatchRow min = hn::Set(kI16, INT16_MAX);
    PatchRow max = hn::Set(kI16, INT16_MIN);

    void include(PatchRow values) {
        // A zero lane turns into INT16_MAX for the minimum and INT16_MIN for the maximum, so it
        // can move neither. Other lanes are ORed with 0 and pass unchanged.
        const PatchRow struck = hn::VecFromMask(kI16, values == hn::Zero(kI16));
        min = hn::Min(min, values | (struck & hn::Set(kI16, INT16_MAX)));
        max = hn::Max(max, values | (struck & hn::Set(kI16, INT16_MIN)));
    }
};

// The comparison is strict: with a distance of 0 not even the extreme itself joins, so a threshold
// of 0 switches the clustering off. The zero test comes on top, since a struck pixel can lie close
// to a dark minimum.
template <typename Vector>
auto joinsCluster(Vector values, Vector extreme, Vector distance) {
    return hn::AndNot(values == hn::Zero(hn::DFromV<Vector>()), hn::Abs(values - extreme) < distance);
}

// Adding half the count rounds to the nearest whole number for sums from 0 up: a sum of 910 over
// 15 pixels gives (910 + 7) / 15 = 61. A channel with no pixel left has the mean 0.
template <typename Int>
int roundedMean(Int sum, Int count) {
    return count == 0 ? 0 : wrap32((sum + count / 2) / count);
}

PatchRow withZerosMarked(PatchRow values, PatchRow marks, std::int16_t marker) {
    return hn::IfThenElse(values == hn::Zero(kI16), hn::Set(kI16, marker), marks);
}

// Two channels that share their rows, and are examined at once.
using ChannelPair = std::array<PatchRow, 4>;

// Gives every lane the combination of the four lanes of its channel.
template <typename Combine>
PatchRow acrossChannel(PatchRow lanes, Combine combine) {
    // Lane i meets lane i + 4 here, and lane 7 - i in the next step. Lane 0 thus gathers the lanes
    // 0, 4, 7 and 3, and lane 1 gathers 1, 5, 6 and 2, which are the columns of the two channels.
    // `combine` must not depend on the order of its arguments.
    const PatchRow halves = combine(lanes, hn::CombineShiftRightBytes<8>(kI16, lanes, lanes));
    return combine(halves, hn::Reverse(kI16, halves));
}

struct Iteration {
    // The curve comes times 256, and the further shift by 2 brings it to quarter samples: a
    // threshold of 40 is 10240 here and gives the distance 10. Both values are clamped before they
    // are narrowed to a lane, so a negative threshold or limit acts as 0.
    Iteration(int level, const CurveKnots& curve, int limit)
        : distance(hn::Set(
              kI16, wrap16(std::clamp(scaledCurveAt(curve, level) >> (kCurveSegmentShift + kQuarterShift), 0,
                                      INT16_MAX)))),
          max_cluster(hn::Set(kI16, wrap16(std::clamp(limit, 0, kChannelSize)))) {}

    PatchRow distance;
    PatchRow max_cluster;
};

// All ones at the pixels of the cluster around `extreme`, if it is small enough to be suspicious.
HWY_INLINE ChannelPair suspiciousCluster(const ChannelPair& values, PatchRow extreme,
                                         const Iteration& iteration) {
    ChannelPair members;
    PatchRow size = hn::Zero(kI16);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Each lane is -1 for a member and 0 otherwise, so that it serves as a bit mask and as a
        // count.
        members[i] = hn::VecFromMask(kI16, joinsCluster(values[i], extreme, iteration.distance));
        // Subtracting -1 adds one member to the lane's count.
        size -= members[i];
    }
    // The lanes of one channel all hold the same total, so the limit drops or keeps a channel's
    // cluster as a whole, without regard to the other channel of the pair.
    const auto tooLarge = acrossChannel(size, std::plus()) > iteration.max_cluster;
    for (PatchRow& row : members) {
        row = hn::IfThenZeroElse(tooLarge, row);
    }
    return members;
}

// Take a channel with fourteen pixels of 50, one of 10 and one of 200, a distance of 5 and a limit
// of 2. The clusters around 10 and 200 have one member each and are set to 0. In a further
// iteration the minimum and the maximum are both 50, and that cluster of 14 is too large to be
// struck.
HWY_INLINE void strikeClusters(ChannelPair& values, const Iteration& iteration) {
    Extremes extremes;
    for (const PatchRow& row : values) {
        extremes.include(row);
    }
    const PatchRow min = acrossChannel(extremes.min, [](PatchRow a, PatchRow b) { return hn::Min(a, b); });
    const PatchRow max = acrossChannel(extremes.max, [](PatchRow a, PatchRow b) { return hn::Max(a, b); });
    // Both clusters are found before either is struck, so each is measured in full even where they
    // overlap.
    const ChannelPair dark = suspiciousCluster(values, min, iteration);
    const ChannelPair bright = suspiciousCluster(values, max, iteration);
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = hn::AndNot(dark[i] | bright[i], values[i]);
    }
}

// Works on its own copy, because detect() still needs the values from before. The order of the
// iterations matters: each one looks for its extremes among what the earlier ones left.
HWY_INLINE ChannelPair withoutClusters(ChannelPair values, std::span<const Iteration> iterations) {
    for (const Iteration& iteration : iterations) {
        strikeClusters(values, iteration);
    }
    return values;
}

ChannelPair loadQuarters(const std::int16_t* patch, const RowNumbers& rows) {
    ChannelPair values;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The samples 1 to 3 also become 0 here and so count as known defects.
        values[i] = hn::ShiftRight<kQuarterShift>(loadRow(patch, rows[i]));
    }
    return values;
}

// Overwrites the four rows completely, so the map needs no clearing beforehand, and a later call
// for the same rows replaces the earlier marks.
void storeMarks(const ChannelPair& values, const RowNumbers& rows, std::int16_t marker, std::int16_t* map) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        storeRow(withZerosMarked(values[i], hn::Zero(kI16), marker), map, rows[i]);
    }
}

void storeMeans(const ChannelPair& values, int& first, int& second) {
    PatchRow columnSums = hn::Zero(kI16);
    // Each column starts with its four pixels, and every zero among them adds -1.
    PatchRow columnCounts = hn::Set(kI16, values.size());
    for (const PatchRow& row : values) {
        columnSums += row;
        columnCounts += hn::VecFromMask(kI16, row == hn::Zero(kI16));
    }
    // A whole channel of wide samples overflows a lane.
    std::array<std::int16_t, kPatchSide> sums;
    hn::StoreU(columnSums, kI16, sums.data());
    const PatchRow counts = acrossChannel(columnCounts, std::plus());
    // The columns 0, 3, 4 and 7 belong to the first channel and the rest to the second. The sums
    // are added as int, while the counts are at most 16 and can be combined in the lanes.
    first = roundedMean<int>(sums[0] + sums[3] + sums[4] + sums[7], hn::ExtractLane(counts, 0));
    second = roundedMean<int>(sums[1] + sums[2] + sums[5] + sums[6], hn::ExtractLane(counts, 1));
}

// The first channel of one pair with the second channel of another.
ChannelPair mergeChannels(const ChannelPair& first, const ChannelPair& second) {
    // The entries must be 0 or -1, since the choice between the two rows needs lanes with all bits
    // equal.
    constexpr std::array<std::int16_t, kPatchSide> kFirstColumns = {-1, 0, 0, -1, -1, 0, 0, -1};
    ChannelPair merged;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        merged[i] = hn::IfVecThenElse(loadRow(kFirstColumns.data(), 0), first[i], second[i]);
    }
    return merged;
}

// The centre group lies in the rows 3 and 4, so the pair of rows that holds it goes first and
// decides whether the other pair is worth the work. On the early return `means` is left untouched.
void detect(const std::int16_t* patch, std::span<const Iteration> iterations, std::int16_t marker,
            bool centreOnly, std::int16_t* map, int* means) {
    const ChannelPair centreRows = loadQuarters(patch, kOwnAndHorizontalRows);
    const ChannelPair otherRows = loadQuarters(patch, kVerticalAndDiagonalRows);

    const ChannelPair centreRowsLeft = withoutClusters(centreRows, iterations);
    storeMarks(centreRowsLeft, kOwnAndHorizontalRows, marker, map);
    // The test reads the map, so the marks of the centre rows must be stored before it. A centre
    // pixel that was 0 from the start counts here as well as one in a cluster.
    if (centreOnly || !hasCentreMark(map)) {
        // The horizontal channel was clustered along with the centre channel. Storing the rows
        // again with its original values takes its cluster marks back and leaves just its zeros.
        storeMarks(mergeChannels(centreRowsLeft, centreRows), kOwnAndHorizontalRows, marker, map);
        storeMarks(otherRows, kVerticalAndDiagonalRows, marker, map);
        return;
    }

    const ChannelPair otherRowsLeft = withoutClusters(otherRows, iterations);
    storeMarks(otherRowsLeft, kVerticalAndDiagonalRows, marker, map);
    storeMeans(centreRowsLeft, means[kOwnChannel], means[kHorizontalChannel]);
    storeMeans(otherRowsLeft, means[kVerticalChannel], means[kDiagonalChannel]);
}

// A patch as the single steps see it: a marked pixel counts as a zero.
struct Candidates {
    // Offsets may be negative, as this points into the middle of a patch.
    const std::int16_t* values;
    // Without a map, the zeros among the values are the only pixels left out.
    const std::int16_t* map = nullptr;
    std::int16_t marker = 0;

    std::int16_t operator[](int offset) const {
        // An entry counts as a mark only if it equals `marker`, so the map must have been written
        // under the same marker setting.
        return map != nullptr && map[offset] == marker ? std::int16_t{0} : values[offset];
    }
};

// A negative count gives an empty list; cast as it is, it would become a huge size.
std::span<const int> listOf(const int* offsets, int count) {
    return {offsets, static_cast<std::size_t>(std::max(count, 0))};
}

void findExtremes(Candidates candidates, std::span<const int> offsets, int& min, int& max) {
    Extremes extremes;
    for (const int offset : offsets) {
        // The value fills all lanes, so any one lane holds the result.
        extremes.include(hn::Set(kI16, candidates[offset]));
    }
    // With an empty list, or with zeros alone, min stays above max. The caller then gets 1024 and
    // 0, a pair that real samples cannot produce.
    const bool found = hn::GetLane(extremes.min) <= hn::GetLane(extremes.max);
    min = found ? hn::GetLane(extremes.min) : kMaxSample + 1;
    max = found ? hn::GetLane(extremes.max) : 0;
}

// Keeps the order of `offsets`. `list` needs room for all of them, since a flat channel joins as a
// whole.
int listCluster(Candidates candidates, std::span<const int> offsets, int extreme, int distance, int* list) {
    int size = 0;
    for (const int offset : offsets) {
        const auto value = hn::Set(kI32, candidates[offset]);
        if (hn::AllTrue(kI32, joinsCluster(value, hn::Set(kI32, extreme), hn::Set(kI32, distance)))) {
            list[size++] = offset;
        }
    }
    return size;
}

// The sum starts afresh, but `excluded` goes on from the caller's value, which must be set before
// the first call.
void tally(Candidates candidates, std::span<const int> offsets, int& sum, int& excluded) {
    sum = 0;
    for (const int offset : offsets) {
        sum = wrappingAdd(sum, candidates[offset]);
        excluded = wrappingAdd(excluded, candidates[offset] == 0 ? 1 : 0);
    }
}

}  // namespace
}  // namespace quarnix

using namespace quarnix;

CSW_UBPC_QUARN_SUSPCIOUS_V2P0::CSW_UBPC_QUARN_SUSPCIOUS_V2P0() = default;

// Copies the registers, so `values` must not be null and may go away afterwards.
CSW_UBPC_QUARN_SUSPCIOUS_V2P0::CSW_UBPC_QUARN_SUSPCIOUS_V2P0(Regs_quarn_suspicious* values) : regs(*values) {}

CSW_UBPC_QUARN_SUSPCIOUS_V2P0::~CSW_UBPC_QUARN_SUSPCIOUS_V2P0() = default;

// Replaces all registers at once. This writes to the object, so no other thread may be using it
// meanwhile.
void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Set_regs_value(Regs_quarn_suspicious* values) {
    regs = *values;
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious(std::int16_t* patch,
                                                                   std::uint16_t* /*unused*/, int centre_only,
                                                                   std::int16_t* susp_map,
                                                                   int* channel_means) {
    // The level comes from the full samples of the centre group, before they are cut to quarters,
    // because the curve's knots are spaced in full samples.
    const std::array iterations = {Iteration(centreLevel(patch), regs.thr_iter1, regs.max_cluster_iter1)};
    detect(patch, iterations, markerOf(regs), centre_only != 0, susp_map, channel_means);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious_v2(std::int16_t* patch,
                                                                      std::uint16_t* /*unused*/,
                                                                      int centre_only, std::int16_t* susp_map,
                                                                      int* channel_means) {
    // Both iterations share this level; it is not taken again after the first has struck pixels
    // out.
    const int level = centreLevel(patch);
    const std::array iterations = {Iteration(level, regs.thr_iter1, regs.max_cluster_iter1),
                                   Iteration(level, regs.thr_iter2, regs.max_cluster_iter2)};
    // The second iteration is built in either case, and left out of the span if it is disabled.
    detect(patch, std::span(iterations).first(regs.second_iter_enable != 0 ? 2 : 1), markerOf(regs),
           centre_only != 0, susp_map, channel_means);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Mark_static_BPs_as_susp(std::int16_t* values, std::int16_t* map) {
    // The centre pixel is at row 3 and column 3, so the patch begins 27 entries earlier. Both
    // pointers must therefore lie within complete 8x8 patches.
    const std::int16_t* patch = values - kPatchOrigin;
    std::int16_t* marks = map - kPatchOrigin;
    for (int row = 0; row < kPatchSide; ++row) {
        // Existing marks stay where the value is not 0, unlike in a detection, which rewrites the
        // map.
        storeRow(withZerosMarked(loadRow(patch, row), loadRow(marks, row), markerOf(regs)), marks, row);
    }
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Find_min_max(std::int16_t* values, int* offsets, int count, int* min,
                                                 int* max) {
    findExtremes({values}, listOf(offsets, count), *min, *max);
}

// Passes over the marked pixels too, so the marks of the first iteration must be in `map` by now.
void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Find_min_max_2nd_iter(std::int16_t* values, std::int16_t* map,
                                                          int* offsets, int count, int* min, int* max) {
    findExtremes({values, map, markerOf(regs)}, listOf(offsets, count), *min, *max);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Semi_clustering(std::int16_t* values, int min, int max, int thr,
                                                    int* offsets, int count, int* dark_count, int* dark_list,
                                                    int* bright_count, int* bright_list, int* sum,
                                                    int* zeros) {
    Semi_clustering_2nd_iter(values, nullptr, min, max, thr, offsets, count, dark_count, dark_list,
                             bright_count, bright_list, sum, zeros);
}

// A pixel within `thr` of both extremes appears on both lists. `thr` is used as it is, so it must
// already be in the unit of `values`.
void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Semi_clustering_2nd_iter(std::int16_t* values, std::int16_t* map, int min,
                                                             int max, int thr, int* offsets, int count,
                                                             int* dark_count, int* dark_list,
                                                             int* bright_count, int* bright_list, int* sum,
                                                             int* excluded) {
    const Candidates candidates{values, map, markerOf(regs)};
    const std::span channel = listOf(offsets, count);
    *dark_count = listCluster(candidates, channel, min, thr, dark_list);
    *bright_count = listCluster(candidates, channel, max, thr, bright_list);
    // The sum still includes the members of both clusters; Mark_susp_pixels() takes them out when
    // it marks them.
    tally(candidates, channel, *sum, *excluded);
}

// With the channel of fourteen 50s, a 10 and a 200, the sum is 910. Marking the 10 leaves 900 over
// 15 pixels, a mean of 60. Marking the 200 next leaves 700, and gives 50 over 14 pixels only if
// the caller passes 1 more in `excluded`, which this method does not update.
void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Mark_susp_pixels(std::int16_t* values, int count, int* list, int* sum,
                                                     int excluded, std::int16_t* map, int* mean) {
    std::int64_t remaining = std::int64_t{kChannelSize} - excluded;
    // An empty or too large cluster leaves the map and the sum alone, but the mean is still
    // written.
    if (1 <= count && count <= regs.max_cluster_iter1) {
        for (const int offset : listOf(list, count)) {
            // Each entry is subtracted once, so the list must not name a pixel twice.
            map[offset] = markerOf(regs);
            *sum = wrappingSub(*sum, values[offset]);
        }
        remaining -= count;
    }
    *mean = roundedMean<std::int64_t>(*sum, remaining);
}
