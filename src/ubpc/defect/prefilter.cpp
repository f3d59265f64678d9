// A tile's 16 groups are screened at once, a group to a byte lane.

#include "ubpc/defect/prefilter.h"

#include <array>
#include <bit>
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "ubpc/defect/simd.h"
#include "ubpc/patch.h"
#include "ubpc/threshold_curve.h"

namespace quarnix {
namespace {

using Bytes = hn::Vec128<std::uint8_t>;
using Words = hn::Vec128<std::uint32_t>;
using Groups = hn::Mask128<std::uint8_t>;
using Tile = Neighbourhood<const std::uint16_t>;

// Eight quarter samples, in the even bytes.
HWY_INLINE Bytes quartersAt(Tile tile, int row, int column) {
    return hn::BitCast(kU8, hn::ShiftRight<kQuarterShift>(hn::LoadU(kU16, &tile(row, column))));
}

// A channel's pixels lie in the rows, and in the columns, -3, 0, 1 and 4 from its group.
struct ChannelRow {
    Bytes farLeft;
    Bytes left;
    Bytes right;
    Bytes farRight;
};

HWY_INLINE ChannelRow loadChannelRow(Tile tile, int row) {
    const Bytes firstHalf = hn::ConcatEven(kU8, quartersAt(tile, row, 8), quartersAt(tile, row, 0));
    const Bytes secondHalf = hn::ConcatEven(kU8, quartersAt(tile, row, 24), quartersAt(tile, row, 16));
    const Bytes left = hn::ConcatEven(kU8, secondHalf, firstHalf);
    const Bytes right = hn::ConcatOdd(kU8, secondHalf, firstHalf);

    // The far columns belong to the groups two lanes away, which at either end lie outside the tile.
    static constexpr std::array<std::uint8_t, 16> kBefore = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    static constexpr std::array<std::uint8_t, 16> kAfter = {8, 12};
    const Bytes before = hn::TableLookupBytes(quartersAt(tile, row, -3), hn::LoadU(kU8, kBefore.data()));
    const Bytes after = hn::TableLookupBytes(quartersAt(tile, row, 28), hn::LoadU(kU8, kAfter.data()));
    return {hn::CombineShiftRightBytes<14>(kU8, right, before), left, right,
            hn::CombineShiftRightBytes<2>(kU8, after, left)};
}

struct Range {
    Bytes min;
    Bytes max;
};

HWY_INLINE Range rangeOf(Bytes a, Bytes b) {
    return {hn::Min(a, b), hn::Max(a, b)};
}

// Two channel rows, three apart. The lower half of one tile is the upper half of the tile four rows down.
struct HalfChannel {
    std::array<Bytes, 8> ascending;
    Range topPair;  // of the two pixels in the group's own columns
    Range bottomPair;
};

constexpr int kUpperHalfRow = -3;
constexpr int kLowerHalfRow = 1;

constexpr std::array<std::pair<int, int>, 19> kSortingNetwork = {{{0, 1},
                                                                  {2, 3},
                                                                  {4, 5},
                                                                  {6, 7},
                                                                  {0, 2},
                                                                  {1, 3},
                                                                  {4, 6},
                                                                  {5, 7},
                                                                  {1, 2},
                                                                  {5, 6},
                                                                  {0, 4},
                                                                  {1, 5},
                                                                  {2, 6},
                                                                  {3, 7},
                                                                  {2, 4},
                                                                  {3, 5},
                                                                  {1, 2},
                                                                  {3, 4},
                                                                  {5, 6}}};

HWY_INLINE HalfChannel loadHalf(Tile tile, int row) {
    const ChannelRow top = loadChannelRow(tile, row);
    const ChannelRow bottom = loadChannelRow(tile, row + 3);
    std::array values = {top.left,    top.right,    top.farLeft,    top.farRight,
                         bottom.left, bottom.right, bottom.farLeft, bottom.farRight};
#pragma GCC unroll 19
    for (const auto& [low, high] : kSortingNetwork) {
        const Range range = rangeOf(values[low], values[high]);
        values[low] = range.min;
        values[high] = range.max;
    }
    return {values, rangeOf(top.left, top.right), rangeOf(bottom.left, bottom.right)};
}

// The medians of the tile's groups, four to a vector.
using Levels = std::array<Words, 4>;

HWY_INLINE Levels loadLevels(Tile tile) {
    const auto leftColumn = [](auto pairs) {
        return hn::BitCast(kU16, hn::ShiftLeft<16>(hn::BitCast(kU32, pairs)));
    };
    Levels levels;
    for (int i = 0; i < 4; ++i) {
        const auto top = hn::LoadU(kU16, &tile(0, 8 * i));
        const auto bottom = hn::LoadU(kU16, &tile(1, 8 * i));
        const auto low = hn::Min(top, bottom);
        const auto high = hn::Max(top, bottom);
        // Formed in the right column's lane, where it wraps at 16 bits.
        const auto middleTwo = hn::Max(low, leftColumn(low)) + hn::Min(high, leftColumn(high));
        levels[i] = hn::ShiftRight<17>(hn::BitCast(kU32, middleTwo + hn::Set(kU16, 1)));
    }
    return levels;
}

class Iteration {
public:
    Iteration(CurveTables curve, int maxCluster)
        : slopes_(hn::ShiftLeft<kToThirdByte>(hn::LoadU(kU32, curve.slope))),
          intercepts_(hn::ShiftLeft<kToThirdByte>(hn::LoadU(kU32, curve.intercept))),
          maxCluster_(hn::Set(kU8, static_cast<std::uint8_t>(maxCluster))) {}

    HWY_INLINE Bytes distancesAt(const Levels& levels) const {
        const auto first = hn::ConcatOdd(kU16, curveAt(levels[1]), curveAt(levels[0]));
        const auto second = hn::ConcatOdd(kU16, curveAt(levels[3]), curveAt(levels[2]));
        return hn::ConcatEven(kU8, hn::BitCast(kU8, second), hn::BitCast(kU8, first));
    }

    Bytes maxCluster() const { return maxCluster_; }

private:
    // Scales the curve so that the low 8 bits of a distance come out as the third byte of its word.
    static constexpr int kToThirdByte = 16 - kCurveSegmentShift - kQuarterShift;

    HWY_INLINE hn::Vec128<std::uint16_t> curveAt(Words levels) const {
        const Words segments =
            hn::Min(hn::ShiftRight<kCurveSegmentShift>(levels), hn::Set(kU32, kCurveSegments - 1));
        const auto indices = hn::IndicesFromVec(kU32, segments);
        return hn::BitCast(kU16, hn::TableLookupLanes(slopes_, indices) * levels +
                                     hn::TableLookupLanes(intercepts_, indices));
    }

    Words slopes_;
    Words intercepts_;
    Bytes maxCluster_;
};

struct ClusterRule {
    Bytes distance;
    Bytes maxSize;
};
using ClusterRules = std::array<ClusterRule, 2>;

enum class End { kDark, kBright };

// The kPixels pixels of a channel that are nearest to one of its ends. A pixel's depth is how far its value
// lies from that end of 1..255, and zeros wrap round to 255, behind all others. A cluster is then everything
// in front of some depth, plus the zeros if they are in reach.
template <End kEnd, int kPixels>
class ChannelEnd {
public:
    HWY_INLINE ChannelEnd(const HalfChannel& upper, const HalfChannel& lower) {
        const auto& a = upper.ascending;
        const auto& b = lower.ascending;
        for (int i = 0; i < kPixels; ++i) {
            if constexpr (kPixels == kChannelSize) {
                depths_[i] = depthOf(i < 8 ? a[i] : b[i - 8]);
            } else if constexpr (kEnd == End::kDark) {
                depths_[i] = depthOf(hn::Min(a[i], b[kPixels - 1 - i]));
            } else {
                depths_[i] = depthOf(hn::Max(a[7 - i], b[8 - kPixels + i]));
            }
        }
    }

    // Whether a pixel of this value, not 0, is in a cluster small enough to be suspicious.
    HWY_INLINE Groups isSuspicious(Bytes value, Bytes zeros, const ClusterRules& rules) const {
        const Bytes none = hn::Zero(kU8);
        const Cluster first = clusterBehind({none, none, none}, zeros, rules[0]);
        const Cluster second = clusterBehind(first, zeros, rules[1]);
        return hn::RebindMask(kU8, depthOf(value) < biased(hn::Max(first.depth, second.depth)));
    }

private:
    // Stored 128 lower, since x86 compares only signed bytes in one step.
    using Biased = hn::Vec128<std::int8_t>;
    static Biased biased(Bytes depth) { return hn::BitCast(kI8, depth ^ hn::Set(kU8, 128)); }
    static Bytes unbiased(Biased depth) { return hn::BitCast(kU8, depth) ^ hn::Set(kU8, 128); }

    static Biased depthOf(Bytes value) {
        return hn::BitCast(kI8, kEnd == End::kDark ? value + hn::Set(kU8, 127) : value ^ hn::Set(kU8, 127));
    }
    static Bytes valueAt(Bytes depth) {
        return kEnd == End::kDark ? depth + hn::Set(kU8, 1) : hn::Not(depth);
    }

    // All 0 for a cluster that is too large.
    struct Cluster {
        Bytes depth;
        Bytes pixelsInFront;
        Bytes zeros;
    };

    HWY_INLINE Cluster clusterBehind(const Cluster& previous, Bytes channelZeros,
                                     const ClusterRule& rule) const {
        const Bytes start = firstDepthFrom(previous.depth);
        const Bytes depth = hn::SaturatedAdd(start, rule.distance);
        const Bytes pixels = countInFrontOf(depth);
        const Bytes zeros = kPixels < kChannelSize ? hn::Zero(kU8)
                                                   : hn::IfThenElseZero(valueAt(start) < rule.distance,
                                                                        channelZeros - previous.zeros);
        const Bytes size = pixels - previous.pixelsInFront + zeros;
        const Groups small = hn::Min(size, rule.maxSize) == size;
        return {hn::IfThenElseZero(small, depth), hn::IfThenElseZero(small, pixels),
                hn::IfThenElseZero(small, zeros)};
    }

    // Pixels in front of `depth` wrap round in the subtraction, and so lose.
    HWY_INLINE Bytes firstDepthFrom(Bytes depth) const {
        const Biased offset = hn::BitCast(kI8, depth);
        Biased least = depths_[0] - offset;
        for (int i = 1; i < kPixels; ++i) {
            least = hn::Min(least, depths_[i] - offset);
        }
        return unbiased(least) + depth;
    }

    HWY_INLINE Bytes countInFrontOf(Bytes depth) const {
        auto count = hn::Zero(kI8);
        for (const Biased& pixel : depths_) {
            count -= hn::VecFromMask(kI8, pixel < biased(depth));
        }
        return hn::BitCast(kU8, count);
    }

    std::array<Biased, kPixels> depths_;
};

template <int kPixels>
HWY_INLINE Groups suspiciousCentres(const HalfChannel& upper, const HalfChannel& lower, Bytes zeros,
                                    const ClusterRules& rules) {
    const Bytes darkest = hn::Min(upper.bottomPair.min, lower.topPair.min);
    const Bytes brightest = hn::Max(upper.bottomPair.max, lower.topPair.max);
    const Groups dark = ChannelEnd<End::kDark, kPixels>(upper, lower).isSuspicious(darkest, zeros, rules);
    const Groups bright =
        ChannelEnd<End::kBright, kPixels>(upper, lower).isSuspicious(brightest, zeros, rules);
    return hn::Or(darkest == hn::Zero(kU8), hn::Or(dark, bright));
}

HWY_INLINE Bytes countZeros(const HalfChannel& half) {
    Bytes count = hn::Zero(kU8);
    for (const Bytes& values : half.ascending) {
        count -= hn::VecFromMask(kU8, values == hn::Zero(kU8));
    }
    return count;
}

class TileScreen {
public:
    explicit TileScreen(const PrefilterSettings& settings)
        : first_(settings.curveA, settings.regs.max_cluster_iter1),
          second_(settings.curveB,
                  settings.regs.second_iter_enable != 0 ? settings.regs.max_cluster_iter2 : 0),
          hasSmallLimits_(hn::GetLane(first_.maxCluster()) + hn::GetLane(second_.maxCluster()) < kFewPixels) {
    }

    HWY_INLINE Groups flags(Tile tile, const HalfChannel& upper, const HalfChannel& lower) const {
        const Levels levels = loadLevels(tile);
        const ClusterRules rules = {{{first_.distancesAt(levels), first_.maxCluster()},
                                     {second_.distancesAt(levels), second_.maxCluster()}}};
        const Bytes none = hn::Zero(kU8);
        if (HWY_LIKELY(hasSmallLimits_ &&
                       hn::AllFalse(kU8, hn::Min(upper.ascending[0], lower.ascending[0]) == none))) {
            return suspiciousCentres<kFewPixels>(upper, lower, none, rules);
        }
        return suspiciousCentres<kChannelSize>(upper, lower, countZeros(upper) + countZeros(lower), rules);
    }

private:
    // Without zeros, one pixel more than both iterations may take is all that matters at either end.
    static constexpr int kFewPixels = 4;

    Iteration first_;
    Iteration second_;
    bool hasSmallLimits_;
};

// Asks for the two rows that the tile four rows down will be the first to read. The patch of a flagged group
// needs one of them even sooner.
void prefetchBelow(Plane<const std::uint16_t> padded, int y, int x) {
    if (y + 8 < padded.height()) {
        __builtin_prefetch(&padded(y + 5, x));
        __builtin_prefetch(&padded(y + 8, x));
    }
}

// Bit g stands for group g.
using TileFlags = std::uint16_t;

TileFlags bitsOf(Groups groups) {
    std::array<std::uint8_t, 8> bytes{};
    hn::StoreMaskBits(kU8, groups, bytes.data());
    return bytes[0] | bytes[1] << 8;
}

// Screens the rows of tiles of one band, from the top.
class BandScreen {
public:
    BandScreen(const PrefilterSettings& settings, Plane<const std::uint16_t> padded, int left, int tiles)
        : screen_(settings), padded_(padded), left_(left), flags_(tiles) {}

    std::span<const TileFlags> nextRow(int y) {
        std::vector<HalfChannel>& halves = lowerHalves_[y / 2 % 2];
        if (halves.empty()) {
            halves.reserve(flags_.size());
            for (std::size_t index = 0; index < flags_.size(); ++index) {
                halves.push_back(loadHalf(tileAt(y, columnOf(index)), kUpperHalfRow));
            }
        }
        for (std::size_t index = 0; index < flags_.size(); ++index) {
            const int x = columnOf(index);
            prefetchBelow(padded_, y, x);
            const HalfChannel lower = loadHalf(tileAt(y, x), kLowerHalfRow);
            flags_[index] = bitsOf(screen_.flags(tileAt(y, x), halves[index], lower));
            halves[index] = lower;
        }
        return flags_;
    }

private:
    int columnOf(std::size_t tile) const { return left_ + static_cast<int>(tile) * kTileWidth; }

    // Without bounds, since the last tile of a row may run on into the next row.
    Tile tileAt(int y, int x) const { return {&padded_(y, x), padded_.stride()}; }

    TileScreen screen_;
    Plane<const std::uint16_t> padded_;
    int left_;
    std::vector<TileFlags> flags_;
    std::array<std::vector<HalfChannel>, 2> lowerHalves_;  // of the last two rows of tiles
};

}  // namespace

void forEachFlaggedGroup(const PrefilterSettings& settings, Plane<const std::uint16_t> padded, int margin,
                         RowRange rows, const std::function<void(int y, int x)>& examine) {
    const int right = padded.width() - margin;
    BandScreen screen(settings, padded, margin, (right - margin + kTileWidth - 1) / kTileWidth);
    for (int y = rows.begin; y < rows.end; y += 2) {
        int tileX = margin;
        for (unsigned flags : screen.nextRow(y)) {
            for (; flags != 0; flags &= flags - 1) {
                if (const int x = tileX + 2 * std::countr_zero(flags); x < right) {
                    examine(y, x);
                }
            }
            tileX += kTileWidth;
        }
    }
}

}  // namespace quarnix

using namespace quarnix;

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious_8bit_2x32(
    std::uint16_t* plane, int y, int x, int* /*unused*/, std::uint32_t* slope_a, std::uint32_t* intercept_a,
    std::uint32_t* slope_b, std::uint32_t* intercept_b, std::uint8_t* group_flags, int stride) {
    const TileScreen screen({regs, {slope_a, intercept_a}, {slope_b, intercept_b}});
    const Tile tile(plane + std::ptrdiff_t{y} * stride + x, stride);
    const Groups flags = screen.flags(tile, loadHalf(tile, kUpperHalfRow), loadHalf(tile, kLowerHalfRow));
    hn::StoreU(hn::IfThenElseZero(flags, hn::Set(kU8, 1)), kU8, group_flags);
}
