// Reading the caller's buffers, and inp3D_bounded: the raw samples as block planes.
#pragma once

#include "pipeline/generator/planes.h"

namespace quarnix::pipeline {

// How many blocks beyond the output a stage is computed.
constexpr int kGreenHalo = 1;
constexpr int kRawHalo = 2;

// The blocks of the margin, by which `input` is ahead of the output.
constexpr int kMarginBlocks = kMargin / kBlockSize;

// Inclusive.
struct Span {
    Expr first;
    Expr last;
};

inline Span spanOf(const ImageParam& buffer, int dimension = 0) {
    return {buffer.dim(dimension).min(), buffer.dim(dimension).max()};
}

inline Expr covers(const Span& outer, const Span& inner) {
    return outer.first <= inner.first && inner.last <= outer.last;
}

inline Expr clampInto(const Expr& index, const Span& span) {
    return clamp(index, span.first, span.last);
}

inline Expr knownToBeIn(const Expr& index, const Span& span) {
    return unsafe_promise_clamped(index, span.first, span.last);
}

// A clamp turns a vector load into a gather. This one is gone from a stage that is specialised on `isInside`.
inline Expr clampUnless(const Expr& isInside, const Expr& index, const Span& span) {
    return select(isInside, knownToBeIn(index, span), clampInto(index, span));
}

// The blocks that a stage computes in the whole call.
struct Region {
    Span columns;
    Span rows;

    Region grownBy(int halo) const {
        return {{columns.first - halo, columns.last + halo}, {rows.first - halo, rows.last + halo}};
    }

    // bx and by, for indexing a buffer of the caller's. An output smaller than a tile would otherwise ask for
    // the input of a whole tile, and the wrong buffer would be blamed for it.
    Expr column() const { return knownToBeIn(bx, columns); }
    Expr row() const { return knownToBeIn(by, rows); }
};

inline Region blocksOf(const ImageParam& output) {
    const auto blocks = [](const Span& pixels) {
        return Span{pixels.first / kBlockSize, pixels.last / kBlockSize};
    };
    return {blocks(spanOf(output, 0)), blocks(spanOf(output, 1))};
}

// The first column or row of a block, in the coordinates of `input`.
inline Expr padded(const Expr& block) {
    return kBlockSize * (block + kMarginBlocks);
}

inline Span padded(const Span& blocks) {
    return {padded(blocks.first), padded(blocks.last) + kBlockSize - 1};
}

// The samples of `input`. Beyond its edges, the edge samples repeat.
struct RawReader {
    ImageParam input;
    Region region;

    Expr needsNoClamp() const { return covers(spanOf(input, 0), padded(region.columns)); }

    Expr operator()(Offset at) const {
        return input(clampUnless(needsNoClamp(), padded(region.column()) + at.dx, spanOf(input, 0)),
                     clampInto(padded(region.row()) + at.dy, spanOf(input, 1)));
    }
};

inline Func blockPlanes(const RawReader& reader) {
    return pixelwiseStage("inp3D_bounded", reader);
}

}  // namespace quarnix::pipeline
