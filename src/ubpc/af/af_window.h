// The samples around an AF group, which are all that the AF rules ever see of the plane.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/mosaic.h"
#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/af/lanes.h"

namespace quarnix::af {

constexpr Reach kWindowReach = {.up = 3, .down = 4, .left = 3, .right = 4};

// The surroundings of one group in the plane, from its top-left pixel.
using Site = Neighbourhood<std::int16_t>;

// Values for the four pixels of a group, row by row.
using Group = std::array<Lanes, 4>;

// The rows of the group that hold AF pairs.
constexpr RowRange pairRows(bool twoRow, bool odd) {
    return {odd && !twoRow ? 1 : 0, odd || twoRow ? 2 : 1};
}

// A copy of 8x8 samples from each of four sites, a site to a lane. (0, 0) and (0, 1) are the top pair of the
// group, (1, 0) and (1, 1) its bottom pair. Plane words are taken as signed numbers, and unmasked.
class Window {
public:
    explicit Window(const std::array<Site, kLanes>& sites) { load(sites, 0); }
    explicit Window(Site site) : Window({site, site, site, site}) {}

    // Takes the groups `rowsDown` rows below the sites.
    void load(const std::array<Site, kLanes>& sites, int rowsDown) {
        for (int row = -kWindowReach.up; row <= kWindowReach.down; ++row) {
            std::array<Lanes, kLanes> lines;
            for (int lane = 0; lane < kLanes; ++lane) {
                std::memcpy(&lines[lane], &sites[lane](row + rowsDown, -kWindowReach.left), sizeof(Lanes));
            }
            // Each 32-bit word holds two samples.
            static_assert(std::endian::native == std::endian::little);
            int column = -kWindowReach.left;
            for (const Lanes& twoColumns : transposed(lines)) {
                (*this)(row, column++) = wrap16(twoColumns);
                (*this)(row, column++) = twoColumns >> 16;
            }
        }
    }

    Lanes& operator()(int row, int column) { return samples_[indexOf(row, column)]; }
    Lanes operator()(int row, int column) const { return samples_[indexOf(row, column)]; }

private:
    static constexpr int kSide = 8;

    static int indexOf(int row, int column) {
        assert(-kWindowReach.up <= row && row <= kWindowReach.down);
        assert(-kWindowReach.left <= column && column <= kWindowReach.right);
        return (row + kWindowReach.up) * kSide + column + kWindowReach.left;
    }

    static std::array<Lanes, kLanes> transposed(const std::array<Lanes, kLanes>& m) {
        const Lanes topLeft = __builtin_shufflevector(m[0], m[1], 0, 4, 1, 5);
        const Lanes topRight = __builtin_shufflevector(m[0], m[1], 2, 6, 3, 7);
        const Lanes bottomLeft = __builtin_shufflevector(m[2], m[3], 0, 4, 1, 5);
        const Lanes bottomRight = __builtin_shufflevector(m[2], m[3], 2, 6, 3, 7);
        return {__builtin_shufflevector(topLeft, bottomLeft, 0, 1, 4, 5),
                __builtin_shufflevector(topLeft, bottomLeft, 2, 3, 6, 7),
                __builtin_shufflevector(topRight, bottomRight, 0, 1, 4, 5),
                __builtin_shufflevector(topRight, bottomRight, 2, 3, 6, 7)};
    }

    std::array<Lanes, kSide * kSide> samples_;
};

struct Tap {
    int row;
    int column;

    Lanes of(const Window& p) const { return p(row, column); }
};

// How an exported step hands over the first lane of its result: the pairs in `rows` go into the plane as they
// are, and into `out` clamped.
inline void deliver(const Group& values, RowRange rows, Site site, std::uint16_t* out) {
    for (int i = 2 * rows.begin; i < 2 * rows.end; ++i) {
        site(i / 2, i % 2) = static_cast<std::int16_t>(values[i][0]);
        out[i] = static_cast<std::uint16_t>(clampTo(values[i], kMaxSample)[0]);
    }
}

}  // namespace quarnix::af
