// Where each rounding finds its dither. A band of four rows reads a run of h_lfsr, four states to a unit,
// from a start that the band's seed gives.
#pragma once

#include "pipeline/generator/input.h"
#include "pipeline/taps.h"

namespace quarnix::pipeline {

constexpr int kLastRunStart = 1023;

// The seed is unsigned 16-bit, and 65535 wraps to a start of 0.
inline Expr runStart(const Expr& seed) {
    return i32(min(seed + 1, kLastRunStart));
}

// y_start, kept so far from the ends of its type that no band index, nor the check of one, can overflow.
inline Expr bandOffset(const Expr& yStart) {
    constexpr int kLimit = 1 << 30;
    return clamp(yStart, -kLimit, kLimit);
}

// The dither of the white balance and of the green estimate. It follows the units that have red in their
// upper-right group, and every group of a unit takes the same four states.
struct UnitDither {
    ImageParam states;
    ImageParam seeds;
    Expr firstBand;
    Region region;
    int unitOrigin = 0;  // the column and row of a block at which such a unit starts

    // -1 for the positions of a block that belong to the unit before it, else 0.
    int unitOf(int position) const { return (position - unitOrigin) >> 2; }
    Expr band(const Expr& row, int dy) const { return firstBand + row + kMarginBlocks + unitOf(dy); }
    Expr unitStart(const Expr& column, int dx) const { return padded(column + unitOf(dx)) + unitOrigin; }

    // All that the region can read of `seeds` and of `states`.
    Span bands() const { return {band(region.rows.first, 0), band(region.rows.last, 3)}; }
    Span indices() const {
        return {unitStart(region.columns.first, 0), unitStart(region.columns.last, 3) + kLastRunStart + 3};
    }

    Expr needsNoClamp() const { return covers(spanOf(states), indices()); }

    Expr operator()(Offset at) const {
        const Expr seed = seeds(clampInto(band(region.row(), at.dy), spanOf(seeds)));
        const Expr index = runStart(seed) + unitStart(region.column(), at.dx) + pixelOf(at);
        return states(clampUnless(needsNoClamp(), index, spanOf(states)));
    }
};

// The two dither streams of the colour reconstruction, which follow the output's own blocks. Nothing is
// clamped: the pipeline refuses tables that are too short for them.
struct OutputDither {
    ImageParam states;
    ImageParam seedsA;
    ImageParam seedsB;
    Expr firstBand;
    Region region;

    Expr operator()(ColourDither value) const {
        const ImageParam& seeds = value < B0 ? seedsA : seedsB;
        return states(runStart(seeds(firstBand + region.row())) + kBlockSize * region.column() +
                      value % kPixels);
    }
};

}  // namespace quarnix::pipeline
