// The sample pairs from which the direction of a red or blue pixel is decided. Every offset counts from the
// top-left pixel of its 2x2 group and lies in -4 to 5. Only what no symmetry gives is written out.
#pragma once

#include <cstdint>

#include "pipeline/window.h"

namespace quarnix {

// Among equal costs the higher code wins.
enum Direction : std::uint8_t {
    DIR_ANTI_DIAGONAL = 0,  // lower left to upper right
    DIR_DIAGONAL = 1,       // upper left to lower right
    DIR_HORIZONTAL = 2,
    DIR_VERTICAL = 3,
    DIR_FLAT = 4,
};

// The directions that have a cost.
constexpr std::array<Direction, 4> kDirections = {DIR_ANTI_DIAGONAL, DIR_DIAGONAL, DIR_HORIZONTAL,
                                                  DIR_VERTICAL};

constexpr bool isDiagonal(Direction direction) {
    return direction == DIR_ANTI_DIAGONAL || direction == DIR_DIAGONAL;
}

constexpr Direction otherDiagonal(Direction diagonal) {
    return diagonal == DIR_DIAGONAL ? DIR_ANTI_DIAGONAL : DIR_DIAGONAL;
}

// The halves of a pixel's surroundings that the refinement compares.
enum Side : std::uint8_t { kUpper, kLower, kLeft, kRight };

namespace cost_tables {

constexpr Offset transpose(Offset p) {
    return {p.dy, p.dx};
}

constexpr Offset mirrorLeftRight(Offset p) {
    return {1 - p.dx, p.dy};
}

constexpr Offset mirrorTopBottom(Offset p) {
    return {p.dx, 1 - p.dy};
}

constexpr SamplePairs under(Offset (*map)(Offset), const SamplePairs& pairs) {
    return pairs.mapped([map](SamplePair pair) { return SamplePair{pair.weight, map(pair.a), map(pair.b)}; });
}

// How much each of the window's 5 x 5 groups counts.
constexpr int kGroupWeights[5][5] = {
    {0, 1, 1, 1, 0},  //
    {1, 2, 3, 2, 1},  //
    {1, 3, 4, 3, 1},  //
    {1, 2, 3, 2, 1},  //
    {0, 1, 1, 1, 0},
};

// Adds the pair (a, b) of every group that counts.
constexpr void addInEveryGroup(SamplePairs& pairs, Offset a, Offset b) {
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            const Offset group = {2 * column - 4, 2 * row - 4};
            if (const int weight = kGroupWeights[row][column]; weight != 0) {
                pairs.add({weight, group + a, group + b});
            }
        }
    }
}

constexpr SamplePairs kSharedHorizontal = [] {
    SamplePairs pairs = {{4, {-1, 0}, {2, 0}}, {4, {-1, 1}, {2, 1}}};
    addInEveryGroup(pairs, {0, 0}, {1, 0});
    addInEveryGroup(pairs, {0, 1}, {1, 1});
    return pairs;
}();

constexpr SamplePairs kSharedDiagonal = [] {
    SamplePairs pairs = {{2, {0, -1}, {2, 1}}, {2, {-1, 0}, {1, 2}}};
    addInEveryGroup(pairs, {0, 0}, {1, 1});
    return pairs;
}();

constexpr SamplePairs kInterHorizontal = {
    {1, {-1, -1}, {0, -1}}, {1, {-1, 0}, {0, 0}}, {1, {-1, 1}, {0, 1}}, {1, {-1, 2}, {0, 2}},
    {1, {1, -1}, {2, -1}},  {1, {1, 0}, {2, 0}},  {1, {1, 1}, {2, 1}},  {1, {1, 2}, {2, 2}},
};

constexpr SamplePairs kInterDiagonal = {
    {1, {-1, -2}, {0, -1}}, {1, {0, -1}, {1, 0}}, {1, {1, 0}, {2, 1}}, {1, {2, 1}, {3, 2}},
    {1, {-2, -1}, {-1, 0}}, {1, {-1, 0}, {0, 1}}, {1, {0, 1}, {1, 2}}, {1, {1, 2}, {2, 3}},
};

// The next three belong to the top-left pixel.
constexpr SamplePairs kIntraHorizontal = {
    {1, {-2, -3}, {-1, -3}}, {1, {-1, -3}, {2, -3}}, {1, {0, -3}, {1, -3}},  {1, {-3, -2}, {0, -2}},
    {1, {-2, -2}, {-1, -2}}, {2, {0, -2}, {1, -2}},  {1, {-3, -1}, {0, -1}}, {2, {-2, -1}, {-1, -1}},
    {3, {0, -1}, {1, -1}},   {2, {-3, 0}, {0, 0}},   {3, {-2, 0}, {-1, 0}},  {2, {-2, 1}, {-1, 1}},
};

constexpr SamplePairs kIntraAntiDiagonal = {
    {2, {0, -3}, {1, -4}}, {2, {-2, -1}, {-1, -2}}, {3, {0, -1}, {1, -2}}, {2, {-2, 0}, {0, -2}},
    {3, {-1, 0}, {0, -1}}, {2, {-4, 1}, {-3, 0}},   {3, {-2, 1}, {-1, 0}}, {3, {-1, 1}, {1, -1}},
};

constexpr SamplePairs kIntraDiagonal = {
    {2, {0, -4}, {1, -3}},  {2, {-2, -3}, {0, -1}},  {2, {-1, -3}, {0, -2}},
    {2, {-3, -2}, {-1, 0}}, {2, {-2, -2}, {-1, -1}}, {3, {0, -2}, {1, -1}},
    {2, {-3, -1}, {-2, 0}}, {2, {-4, 0}, {-3, 1}},   {3, {-2, 0}, {-1, 1}},
};

using ByDirection = std::array<SamplePairs, 4>;

constexpr ByDirection allDirections(const SamplePairs& diagonal, const SamplePairs& horizontal) {
    return {under(mirrorLeftRight, diagonal), diagonal, horizontal, under(transpose, horizontal)};
}

// A mirror exchanges the two diagonals.
constexpr ByDirection mirrored(Offset (*mirror)(Offset), const ByDirection& lists) {
    return {under(mirror, lists[DIR_DIAGONAL]), under(mirror, lists[DIR_ANTI_DIAGONAL]),
            under(mirror, lists[DIR_HORIZONTAL]), under(mirror, lists[DIR_VERTICAL])};
}

constexpr std::array<ByDirection, 4> allPixels(const ByDirection& topLeft) {
    const ByDirection topRight = mirrored(mirrorLeftRight, topLeft);
    return {topLeft, topRight, mirrored(mirrorTopBottom, topLeft), mirrored(mirrorTopBottom, topRight)};
}

constexpr SamplePairs stepsAlongThreeRows(int firstRow) {
    SamplePairs pairs;
    for (int y = firstRow; y < firstRow + 3; ++y) {
        for (int x = -2; x <= 2; ++x) {
            pairs.add({1, {x, y}, {x + 1, y}});
        }
    }
    return pairs;
}

constexpr std::array<SamplePairs, 4> halvesAround(Offset pixel) {
    return {stepsAlongThreeRows(pixel.dy - 3), stepsAlongThreeRows(pixel.dy + 1),
            under(transpose, stepsAlongThreeRows(pixel.dx - 3)),
            under(transpose, stepsAlongThreeRows(pixel.dx + 1))};
}

constexpr Offsets fourByFourFrom(Offset corner) {
    Offsets area;
    for (int i = 0; i < 16; ++i) {
        area.add(corner + Offset{i % 4, i / 4});
    }
    return area;
}

}  // namespace cost_tables

// [direction]: same-colour pairs over the whole window. The weights total 40 on a diagonal and 80 along a row
// or a column, whose sums are therefore halved.
inline constexpr auto kSharedChannelPairs =
    cost_tables::allDirections(cost_tables::kSharedDiagonal, cost_tables::kSharedHorizontal);

// [direction]: neighbours of different colours, across the group's border.
inline constexpr auto kInterChannelPairs =
    cost_tables::allDirections(cost_tables::kInterDiagonal, cost_tables::kInterHorizontal);

// [pixel][direction]: same-colour pairs near the pixel. The weights total 20.
inline constexpr auto kIntraChannelPairs = cost_tables::allPixels(
    {cost_tables::kIntraAntiDiagonal, cost_tables::kIntraDiagonal, cost_tables::kIntraHorizontal,
     cost_tables::under(cost_tables::transpose, cost_tables::kIntraHorizontal)});

// [pixel][side]: the 15 steps along the three rows or columns on that side of the pixel.
inline constexpr std::array kHalfPairs = {
    cost_tables::halvesAround(pixelInGroup(0)), cost_tables::halvesAround(pixelInGroup(1)),
    cost_tables::halvesAround(pixelInGroup(2)), cost_tables::halvesAround(pixelInGroup(3))};

// [side]: the 16 samples whose brightness weighs that half, for every pixel of the group.
inline constexpr std::array kBrightnessAreas = {
    cost_tables::fourByFourFrom({-1, -3}), cost_tables::fourByFourFrom({-1, 1}),
    cost_tables::fourByFourFrom({-3, -1}), cost_tables::fourByFourFrom({1, -1})};

}  // namespace quarnix
