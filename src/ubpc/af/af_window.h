// The samples around an AF pair, as the flat tests and the AF corrector see them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

#include "base/mosaic.h"
#include "base/parallel.h"
#include "base/plane.h"

namespace quarnix::af {

// (0, 0) and (0, 1) are the top pair of the 2x2 group, (1, 0) and (1, 1) its bottom pair. Plane words are
// read as signed numbers and unmasked.
using Window = Neighbourhood<const std::int16_t>;
using WritableWindow = Neighbourhood<std::int16_t>;

// Nothing in the AF phase looks further from (0, 0) than this.
constexpr Reach kWindowReach = {.up = 3, .down = 4, .left = 3, .right = 4};

constexpr WritableWindow windowAt(std::int16_t* group, std::ptrdiff_t stride) {
    return {group, stride, kWindowReach};
}

// Values for the four pixels of the group, row by row.
using Group = std::array<int, 4>;

// The rows of the group that hold AF pairs.
constexpr RowRange pairRows(bool twoRow, bool odd) {
    return {odd && !twoRow ? 1 : 0, odd || twoRow ? 2 : 1};
}

constexpr std::uint16_t clampToSample(int value) {
    return static_cast<std::uint16_t>(std::clamp(value, 0, kMaxSample));
}

struct Tap {
    int row;
    int column;

    constexpr int of(Window p) const { return p(row, column); }
};

struct TapPair {
    Tap a;
    Tap b;
};

// Left and right exchanged about the middle of the pair.
constexpr Tap mirrored(Tap tap) {
    return {tap.row, 1 - tap.column};
}

constexpr TapPair mirrored(TapPair pair) {
    return {mirrored(pair.a), mirrored(pair.b)};
}

template <typename T, std::size_t N>
constexpr std::array<T, N> mirrored(std::array<T, N> list) {
    for (T& item : list) {
        item = mirrored(item);
    }
    return list;
}

// A loop over a constant list that is always unrolled, so that its taps become fixed addresses.
template <typename List, typename Visit>
[[gnu::always_inline, gnu::flatten]] constexpr void forEachOf(const List& list, Visit visit) {
    std::apply([&](const auto&... item) { (visit(item), ...); }, list);
}

}  // namespace quarnix::af
