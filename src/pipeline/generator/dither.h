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

    Expr needsNoClamp() const {
        return covers(spanOf(states),
                      {padded(region.columns.first) - unitOrigin,
                       padded(region.columns.last) + unitOrigin + kLastRunStart + kPixels - 1});
    }

    Expr read(const Block& block, Offset at) const {
        const auto unitOf = [&](int position) { return (position - unitOrigin) >> 2; };
        const Expr band = firstBand + block.row + kMarginBlocks + unitOf(at.dy);
        const Expr unitColumn = padded(block.column + unitOf(at.dx)) + unitOrigin;
        const Expr index = runStart(seeds(clampInto(band, spanOf(seeds)))) + unitColumn + pixelOf(at);
        return states(clampUnless(needsNoClamp(), index, spanOf(states)));
    }

    Expr operator()(Offset at) const { return read(region.current(), at); }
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
        const Block block = region.current();
        return states(runStart(seeds(firstBand + block.row)) + kBlockSize * block.column + value % kPixels);
    }
};

}  // namespace quarnix::pipeline
