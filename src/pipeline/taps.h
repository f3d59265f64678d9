// The tap lists of the flat test, the green estimate, the desaturation and the colour reconstruction.
#pragma once

#include "pipeline/direction_costs.h"
#include "pipeline/window.h"

namespace quarnix {

// The samples, by colour, on which a group is tested for flatness. They count from the top-left sample of a
// unit with red in its upper-right group.
struct FlatTestSamples {
    Offsets green;  // eight
    Offsets red;    // four
    Offsets blue;   // four
};

// They are the 4x4 samples centred on the group.
constexpr FlatTestSamples flatTestSamples(int group) {
    FlatTestSamples samples;
    for (const Offset at : cost_tables::fourByFourFrom(groupInUnit(group) - Offset{1, 1})) {
        const bool right = (at.dx & 2) != 0;
        const bool lower = (at.dy & 2) != 0;
        (right == lower ? samples.green : right ? samples.red : samples.blue).add(at);
    }
    return samples;
}

inline constexpr std::array kFlatTestSamples = {flatTestSamples(0), flatTestSamples(1), flatTestSamples(2),
                                                flatTestSamples(3)};

// (sum of the taps + the low `shift` bits of a dither value) >> shift. The weights total 2^shift.
struct DitheredMean {
    int shift = 0;
    Taps taps;
};

// What the green estimate of one pixel of a group is made of. Offsets count from that pixel.
struct GreenTaps {
    DitheredMean flatAtGreen;

    // The rest serves a red or blue pixel.
    DitheredMean flat;
    Direction greenDiagonal = DIR_ANTI_DIAGONAL;  // the one on which both of its neighbours are green
    DitheredMean alongGreenDiagonal;
    DitheredMean alongOtherDiagonal;
    Taps saddle;  // of its own group; corrects alongOtherDiagonal
    DitheredMean horizontal;
    Taps horizontalSlope;
    DitheredMean vertical;
    Taps verticalSlope;
};

constexpr GreenTaps greenTaps(int pixel) {
    // (x, y) points out of the group.
    const int x = 2 * pixelInGroup(pixel).dx - 1;
    const int y = 2 * pixelInGroup(pixel).dy - 1;
    // clang-format off
    return {
        .flatAtGreen = {4, {{4, {0, 0}}, {2, {-x, 0}}, {2, {0, -y}}, {2, {-x, -y}},
                            {3, {x, y}}, {1, {-2 * x, y}}, {1, {x, -2 * y}}, {1, {-2 * x, -2 * y}}}},
        .flat = {5, {{9, {x, 0}}, {4, {-x, y}}, {2, {-2 * x, 0}}, {1, {-2 * x, -y}},
                     {9, {0, y}}, {4, {x, -y}}, {2, {0, -2 * y}}, {1, {-x, -2 * y}}}},
        .greenDiagonal = x == y ? DIR_ANTI_DIAGONAL : DIR_DIAGONAL,
        .alongGreenDiagonal = {1, {{1, {-x, y}}, {1, {x, -y}}}},
        .alongOtherDiagonal = {3, {{3, {x, 0}}, {3, {0, y}}, {1, {-2 * x, -y}}, {1, {-x, -2 * y}}}},
        .saddle = {{1, {0, 0}}, {1, {-x, -y}}, {-1, {-x, 0}}, {-1, {0, -y}}},
        .horizontal = {3, {{6, {x, 0}}, {2, {-2 * x, 0}}}},
        .horizontalSlope = {{2, {x, 0}}, {-2, {2 * x, 0}}, {1, {-2 * x, 0}}, {-1, {-3 * x, 0}}},
        .vertical = {3, {{6, {0, y}}, {2, {0, -2 * y}}}},
        .verticalSlope = {{2, {0, y}}, {-2, {0, 2 * y}}, {1, {0, -2 * y}}, {-1, {0, -3 * y}}},
    };
    // clang-format on
}

inline constexpr std::array kGreenTaps = {greenTaps(0), greenTaps(1), greenTaps(2), greenTaps(3)};

// Interpolates the colour difference of one colour, as (sum of the taps + 2) >> 2, at the position `from` the
// top-left pixel of any group of that colour. Offsets count from the position. The list is empty where the
// position has that colour itself.
constexpr Taps colourDifferenceTaps(Offset from) {
    // The step to the nearest column and row of the colour; 0 within them.
    constexpr int kStep[4] = {0, 0, -1, 1};
    const int x = kStep[from.dx & 3];
    const int y = kStep[from.dy & 3];
    if (x == 0 && y == 0) {
        return {};
    }
    if (x == 0 || y == 0) {
        return {{3, {x, y}}, {1, {-2 * x, -2 * y}}};
    }
    return {{2, {x, y}}, {1, {-2 * x, y}}, {1, {x, -2 * y}}};
}

// clang-format off

// The detail at a position is the sum of the green estimate over these, less 16 times its own.
inline constexpr Offsets kDetailNeighbours = {
    {-2, -2},           {0, -2},          {2, -2},
              {-1, -1}, {0, -1}, {1, -1},
    {-2, 0},  {-1, 0},           {1, 0},  {2, 0},
              {-1, 1},  {0, 1},  {1, 1},
    {-2, 2},            {0, 2},           {2, 2},
};

// The red and blue output positions over which a desaturation weight is smoothed.
inline constexpr Offsets kWeightDiamond = {
                       {0, -2},
             {-1, -1},          {1, -1},
    {-2, 0},           {0, 0},           {2, 0},
             {-1, 1},           {1, 1},
                       {0, 2},
};

// clang-format on

// One of the eight dither values of an output unit: A0 to A3 from the first stream, B0 to B3 from the second.
enum ColourDither : std::uint8_t { A0, A1, A2, A3, B0, B1, B2, B3 };

// A red or blue position of an output unit, with the dither of its two roundings.
struct ColourSite {
    Offset at;
    ColourDither ofDifference;
    ColourDither ofGain;
};

// For the colour orders 0 and 3, whose output has green where x + y is even.
inline constexpr std::array<ColourSite, 8> kColourSites = {{
    {{1, 0}, A0, B3},
    {{3, 0}, A1, B2},
    {{0, 1}, B1, A2},
    {{2, 1}, B0, A3},
    {{1, 2}, A3, A0},
    {{3, 2}, A2, A1},
    {{0, 3}, B2, B1},
    {{2, 3}, B3, B0},
}};

}  // namespace quarnix
