// The detector's prefilter: the centre channel of 16 groups at once, a group to a byte lane.
//
// Its rules are not quite those of the detection: samples are not masked, distances and size limits are cut
// to 8 bits, zeros join a cluster that reaches them, and each end of the range runs its second iteration
// without regard to the other. A group that it passes over is never corrected, so these show in the image.

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/plane.h"
#include "ubpc/defect/simd.h"
#include "ubpc/defect/suspicious_detector.h"
#include "ubpc/threshold_curve.h"

namespace quarnix {
namespace {

using Bytes = hn::Vec128<std::uint8_t>;
using Words = hn::Vec128<std::uint32_t>;
using Groups = hn::Mask128<std::uint8_t>;
using Tile = Neighbourhood<const std::uint16_t>;

// A channel's pixels lie in the rows, and the columns, -3, 0, 1 and 4 from its group.
constexpr std::array<int, 4> kChannelRows = {-3, 0, 1, 4};
using Channel = std::array<Bytes, 16>;
constexpr std::array<int, 4> kCentre = {5, 6, 9, 10};

// Eight quarter samples, in the even bytes.
Bytes quartersAt(Tile tile, int row, int column) {
    return hn::BitCast(kU8, hn::ShiftRight<2>(hn::LoadU(kU16, &tile(row, column))));
}

HWY_INLINE Channel loadChannel(Tile tile) {
    // The outer columns are the inner ones of the groups two lanes away; these fetch what the tile lacks.
    constexpr std::array<std::uint8_t, 16> kLeftEdge = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4};
    constexpr std::array<std::uint8_t, 16> kRightEdge = {8, 12};

    Channel channel;
#pragma GCC unroll 4
    for (std::size_t i = 0; i < kChannelRows.size(); ++i) {
        const int row = kChannelRows[i];
        const Bytes leftHalf = hn::ConcatEven(kU8, quartersAt(tile, row, 8), quartersAt(tile, row, 0));
        const Bytes rightHalf = hn::ConcatEven(kU8, quartersAt(tile, row, 24), quartersAt(tile, row, 16));
        const Bytes even = hn::ConcatEven(kU8, rightHalf, leftHalf);
        const Bytes odd = hn::ConcatOdd(kU8, rightHalf, leftHalf);
        const Bytes before =
            hn::TableLookupBytes(quartersAt(tile, row, -3), hn::LoadU(kU8, kLeftEdge.data()));
        const Bytes after =
            hn::TableLookupBytes(quartersAt(tile, row, 28), hn::LoadU(kU8, kRightEdge.data()));
        channel[4 * i] = hn::CombineShiftRightBytes<14>(kU8, odd, before);
        channel[4 * i + 1] = even;
        channel[4 * i + 2] = odd;
        channel[4 * i + 3] = hn::CombineShiftRightBytes<2>(kU8, after, even);
    }
    return channel;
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
        const auto middleTwo =
            hn::Max(low, leftColumn(low)) + hn::Min(high, leftColumn(high)) + hn::Set(kU16, 1);
        levels[i] = hn::ShiftRight<17>(hn::BitCast(kU32, middleTwo));
    }
    return levels;
}

HWY_INLINE Bytes distancesAt(const Levels& levels, const std::uint32_t* slopes,
                             const std::uint32_t* intercepts) {
    std::array<hn::Vec128<std::uint16_t>, 4> distances;
    for (int i = 0; i < 4; ++i) {
        const Words segments =
            hn::Min(hn::ShiftRight<kCurveSegmentShift>(levels[i]), hn::Set(kU32, kCurveSegments - 1));
        const auto indices = hn::IndicesFromVec(kU32, segments);
        const Words scaled = hn::TableLookupLanes(hn::LoadU(kU32, slopes), indices) * levels[i] +
                             hn::TableLookupLanes(hn::LoadU(kU32, intercepts), indices);
        distances[i] = hn::BitCast(kU16, hn::ShiftRight<kCurveSegmentShift + 2>(scaled));
    }
    return hn::ConcatEven(kU8, hn::BitCast(kU8, hn::ConcatEven(kU16, distances[3], distances[2])),
                          hn::BitCast(kU8, hn::ConcatEven(kU16, distances[1], distances[0])));
}

struct Iteration {
    Bytes distance;
    Bytes maxCluster;
};

// A channel as seen from its dark or its bright end. A pixel's depth is how far its value lies from that end
// of 1..255, and zeros wrap round to 255, behind all others. A cluster is then everything in front of some
// depth, plus the zeros if they are in reach.
enum class End { kDark, kBright };

template <End kEnd>
class Depths {
public:
    explicit Depths(const Channel& channel) {
        for (std::size_t i = 0; i < channel.size(); ++i) {
            depths_[i] =
                ordered(kEnd == End::kDark ? channel[i] - hn::Set(kU8, 1) : hn::Set(kU8, 255) - channel[i]);
        }
    }

    static Bytes valueAt(Bytes depth) {
        return kEnd == End::kDark ? depth + hn::Set(kU8, 1) : hn::Set(kU8, 255) - depth;
    }

    // The least depth that is `from` or more: the lesser ones wrap round and lose.
    HWY_INLINE Bytes first(Bytes from) const {
        const auto offset = hn::BitCast(kI8, from);
        Ordered least = depths_[0] - offset;
        for (std::size_t i = 1; i < depths_.size(); ++i) {
            least = hn::Min(least, depths_[i] - offset);
        }
        return plain(least) + from;
    }

    HWY_INLINE Bytes countBefore(Bytes depth) const {
        const Ordered bound = ordered(depth);
        auto count = hn::Zero(kI8);
        for (const Ordered& pixel : depths_) {
            count -= hn::VecFromMask(kI8, pixel < bound);
        }
        return hn::BitCast(kU8, count);
    }

    HWY_INLINE Groups hasCentreBefore(Bytes depth) const {
        const Ordered least = hn::Min(hn::Min(depths_[kCentre[0]], depths_[kCentre[1]]),
                                      hn::Min(depths_[kCentre[2]], depths_[kCentre[3]]));
        return hn::RebindMask(kU8, least < ordered(depth));
    }

private:
    // Kept 128 lower, since x86 compares only signed bytes in one step.
    using Ordered = hn::Vec128<std::int8_t>;
    static Ordered ordered(Bytes depth) { return hn::BitCast(kI8, depth + hn::Set(kU8, 128)); }
    static Bytes plain(Ordered depth) { return hn::BitCast(kU8, depth) - hn::Set(kU8, 128); }

    std::array<Ordered, 16> depths_;
};

// What the suspicious clusters of one end have taken so far.
struct Taken {
    Bytes depth;
    Bytes pixels;  // in front of that depth
    Bytes zeros;
};

template <End kEnd>
HWY_INLINE Taken takeCluster(const Depths<kEnd>& depths, Bytes zeros, const Taken& before,
                             const Iteration& iteration) {
    const Bytes first = depths.first(before.depth);
    const Bytes depth = hn::SaturatedAdd(first, iteration.distance);
    const Bytes pixels = depths.countBefore(depth);
    const Bytes newZeros =
        hn::IfThenElseZero(depths.valueAt(first) < iteration.distance, zeros - before.zeros);
    const Groups tooLarge = pixels - before.pixels + newZeros > iteration.maxCluster;
    return {hn::IfThenZeroElse(tooLarge, depth), hn::IfThenZeroElse(tooLarge, pixels),
            hn::IfThenZeroElse(tooLarge, newZeros)};
}

template <End kEnd>
HWY_INLINE Groups hasSuspiciousCentre(const Channel& channel, Bytes zeros, const Iteration& first,
                                      const Iteration* second) {
    const Depths<kEnd> depths(channel);
    const Bytes none = hn::Zero(kU8);
    const Taken taken = takeCluster(depths, zeros, {none, none, none}, first);
    Bytes depth = taken.depth;
    if (second != nullptr) {
        depth = hn::Max(depth, takeCluster(depths, zeros, taken, *second).depth);
    }
    return depths.hasCentreBefore(depth);
}

HWY_INLINE Bytes countZeros(const Channel& channel) {
    Bytes count = hn::Zero(kU8);
    for (const Bytes& values : channel) {
        count -= hn::VecFromMask(kU8, values == hn::Zero(kU8));
    }
    return count;
}

HWY_INLINE Groups hasZeroCentre(const Channel& channel) {
    return hn::Min(hn::Min(channel[kCentre[0]], channel[kCentre[1]]),
                   hn::Min(channel[kCentre[2]], channel[kCentre[3]])) == hn::Zero(kU8);
}

}  // namespace
}  // namespace quarnix

using namespace quarnix;

void CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Run_Slim_uBPC_quarn_suspicious_8bit_2x32(
    std::uint16_t* plane, int y, int x, int* /*unused*/, std::uint32_t* slope_a, std::uint32_t* intercept_a,
    std::uint32_t* slope_b, std::uint32_t* intercept_b, std::uint8_t* group_flags, int stride) {
    const Tile tile(plane + std::ptrdiff_t{y} * stride + x, stride);
    const Levels levels = loadLevels(tile);
    const Iteration first = {distancesAt(levels, slope_a, intercept_a),
                             hn::Set(kU8, static_cast<std::uint8_t>(regs.max_cluster_iter1))};
    const Iteration second = {distancesAt(levels, slope_b, intercept_b),
                              hn::Set(kU8, static_cast<std::uint8_t>(regs.max_cluster_iter2))};
    const Iteration* secondIfEnabled = regs.second_iter_enable != 0 ? &second : nullptr;

    const Channel channel = loadChannel(tile);
    const Bytes zeros = countZeros(channel);
    const Groups dark = hasSuspiciousCentre<End::kDark>(channel, zeros, first, secondIfEnabled);
    const Groups bright = hasSuspiciousCentre<End::kBright>(channel, zeros, first, secondIfEnabled);
    const Groups flagged = hn::Or(hasZeroCentre(channel), hn::Or(dark, bright));
    hn::StoreU(hn::IfThenElseZero(flagged, hn::Set(kU8, 1)), kU8, group_flags);
}
