#include "ubpc/defect/suspicious_detector.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

#include "base/fixed_point.h"
#include "ubpc/patch.h"

namespace quarnix {
namespace {

using Regs = CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Regs_quarn_suspicious;

constexpr int kChannelSize = kPatchSize / kChannelClasses;

// Where the pixels of each channel lie, from the top-left centre pixel.
constexpr auto susp_channel_offsets = [] {
    std::array<std::array<int, kChannelSize>, kChannelClasses> offsets{};
    std::array<int, kChannelClasses> filled{};
    for (int index = 0; index < kPatchSize; ++index) {
        const int channel = channelClass(index / kPatchSide, index % kPatchSide);
        offsets[channel][filled[channel]++] = index - kPatchOrigin;
    }
    return offsets;
}();

std::int16_t markerOf(const Regs& regs) {
    return regs.marker_full_scale != 0 ? kMaxSample : 1;
}

// The smallest and the largest of the values that are not 0.
class Extremes {
public:
    void include(std::int16_t value) {
        min_ = std::min<std::int16_t>(min_, value != 0 ? value : INT16_MAX);
        max_ = std::max<std::int16_t>(max_, value != 0 ? value : INT16_MIN);
    }

    std::int16_t min() const { return min_ <= max_ ? min_ : kMaxSample + 1; }
    std::int16_t max() const { return min_ <= max_ ? max_ : 0; }

private:
    std::int16_t min_ = INT16_MAX;
    std::int16_t max_ = INT16_MIN;
};

template <typename Int>
bool joinsCluster(Int value, Int extreme, Int distance) {
    return (value != 0) & (static_cast<Int>(std::abs(value - extreme)) < distance);
}

bool isSuspiciousCluster(int size, int max_cluster) {
    return 1 <= size && size <= max_cluster;
}

template <typename Int>
int roundedMean(Int sum, Int count) {
    return count == 0 ? 0 : wrap32((sum + count / 2) / count);
}

void markZeros(const std::int16_t* values, std::int16_t* map, std::int16_t marker) {
    for (int index = 0; index < kPatchSize; ++index) {
        map[index] = values[index] == 0 ? marker : map[index];
    }
}

struct Iteration {
    std::int16_t distance;
    int max_cluster;
};

Iteration iterationAt(int level, const CurveKnots& curve, int max_cluster) {
    const int distance = scaledCurveAt(curve, level) >> (kCurveSegmentShift + 2);
    return {wrap16(std::clamp(distance, 0, INT16_MAX)), max_cluster};
}

using Channel = std::array<std::int16_t, kChannelSize>;

void strikeClusters(Channel& channel, Iteration iteration) {
    Extremes extremes;
#pragma GCC unroll 1
    for (const std::int16_t value : channel) {
        extremes.include(value);
    }
    const std::int16_t min = extremes.min();
    const std::int16_t max = extremes.max();
    std::int16_t darkSize = 0;
    std::int16_t brightSize = 0;
#pragma GCC unroll 1
    for (const std::int16_t value : channel) {
        darkSize += joinsCluster(value, min, iteration.distance);
        brightSize += joinsCluster(value, max, iteration.distance);
    }
    const std::int16_t dark = isSuspiciousCluster(darkSize, iteration.max_cluster) ? iteration.distance : 0;
    const std::int16_t bright =
        isSuspiciousCluster(brightSize, iteration.max_cluster) ? iteration.distance : 0;
#pragma GCC unroll 1
    for (std::int16_t& value : channel) {
        value = joinsCluster(value, min, dark) || joinsCluster(value, max, bright) ? 0 : value;
    }
}

int examineChannel(Patch& values, int channelClass, std::span<const Iteration> iterations) {
    const auto& offsets = susp_channel_offsets[channelClass];
    Channel channel;
    for (int i = 0; i < kChannelSize; ++i) {
        channel[i] = values[kPatchOrigin + offsets[i]];
    }
    for (const Iteration& iteration : iterations) {
        strikeClusters(channel, iteration);
    }
    int sum = 0;
    int count = 0;
    for (int i = 0; i < kChannelSize; ++i) {
        values[kPatchOrigin + offsets[i]] = channel[i];
        sum += channel[i];
        count += channel[i] != 0;
    }
    return roundedMean(sum, count);
}

void detect(const Regs& regs, bool twoIterations, const std::int16_t* patch, bool centreOnly,
            std::int16_t* map, int* means) {
    const int level = centreLevel(patch);
    const std::array both = {iterationAt(level, regs.thr_iter1, regs.max_cluster_iter1),
                             iterationAt(level, regs.thr_iter2, regs.max_cluster_iter2)};
    const std::span iterations(both.data(), twoIterations ? 2 : 1);

    Patch values;
    for (int index = 0; index < kPatchSize; ++index) {
        values[index] = wrap16(patch[index] >> 2);
    }
    const int ownMean = examineChannel(values, kOwnChannel, iterations);
    if (!centreOnly && std::ranges::any_of(kPatchCentre, [&](int index) { return values[index] == 0; })) {
        means[kOwnChannel] = ownMean;
        for (const int channel : {kHorizontalChannel, kVerticalChannel, kDiagonalChannel}) {
            means[channel] = examineChannel(values, channel, iterations);
        }
    }
    std::fill_n(map, kPatchSize, 0);
    markZeros(values.data(), map, markerOf(regs));
}

// A patch as the single steps see it: a marked pixel counts as a zero.
struct Candidates {
    const std::int16_t* values;
    const std::int16_t* map = nullptr;
    std::int16_t marker = 0;

    std::int16_t operator[](int offset) const {
        return map != nullptr && map[offset] == marker ? std::int16_t{0} : values[offset];
    }
};

std::span<const int> listOf(const int* offsets, int count) {
    return {offsets, static_cast<std::size_t>(std::max(count, 0))};
}

void findExtremes(Candidates candidates, std::span<const int> offsets, int& min, int& max) {
    Extremes extremes;
    for (const int offset : offsets) {
        extremes.include(candidates[offset]);
    }
    min = extremes.min();
    max = extremes.max();
}

int listCluster(Candidates candidates, std::span<const int> offsets, int extreme, int distance, int* list) {
    int size = 0;
    for (const int offset : offsets) {
        if (joinsCluster<std::int64_t>(candidates[offset], extreme, distance)) {
            list[size++] = offset;
        }
    }
    return size;
}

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

CSW_UBPC_QUARN_SUSPCIOUS_V2P0::CSW_UBPC_QUARN_SUSPCIOUS_V2P0(Regs_quarn_suspicious* values) : regs(*values) {}

CSW_UBPC_QUARN_SUSPCIOUS_V2P0::~CSW_UBPC_QUARN_SUSPCIOUS_V2P0() = default;

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Set_regs_value(Regs_quarn_suspicious* values) {
    regs = *values;
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious(std::int16_t* patch,
                                                                   std::uint16_t* /*unused*/, int centre_only,
                                                                   std::int16_t* susp_map,
                                                                   int* channel_means) {
    detect(regs, false, patch, centre_only != 0, susp_map, channel_means);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious_v2(std::int16_t* patch,
                                                                      std::uint16_t* /*unused*/,
                                                                      int centre_only, std::int16_t* susp_map,
                                                                      int* channel_means) {
    detect(regs, regs.second_iter_enable != 0, patch, centre_only != 0, susp_map, channel_means);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Mark_static_BPs_as_susp(std::int16_t* values, std::int16_t* map) {
    markZeros(values - kPatchOrigin, map - kPatchOrigin, markerOf(regs));
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Find_min_max(std::int16_t* values, int* offsets, int count, int* min,
                                                 int* max) {
    findExtremes({values}, listOf(offsets, count), *min, *max);
}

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

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Semi_clustering_2nd_iter(std::int16_t* values, std::int16_t* map, int min,
                                                             int max, int thr, int* offsets, int count,
                                                             int* dark_count, int* dark_list,
                                                             int* bright_count, int* bright_list, int* sum,
                                                             int* excluded) {
    const Candidates candidates{values, map, markerOf(regs)};
    const std::span channel = listOf(offsets, count);
    *dark_count = listCluster(candidates, channel, min, thr, dark_list);
    *bright_count = listCluster(candidates, channel, max, thr, bright_list);
    tally(candidates, channel, *sum, *excluded);
}

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Mark_susp_pixels(std::int16_t* values, int count, int* list, int* sum,
                                                     int excluded, std::int16_t* map, int* mean) {
    std::int64_t remaining = std::int64_t{kChannelSize} - excluded;
    if (isSuspiciousCluster(count, regs.max_cluster_iter1)) {
        for (const int offset : listOf(list, count)) {
            map[offset] = markerOf(regs);
            *sum = wrappingSub(*sum, values[offset]);
        }
        remaining -= count;
    }
    *mean = roundedMean<std::int64_t>(*sum, remaining);
}
