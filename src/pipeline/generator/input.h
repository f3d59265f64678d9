// Reading the caller's buffers, and inp3D_bounded: the raw samples as block planes.
#pragma once

#include "pipeline/generator/planes.h"

namespace quarnix::pipeline {

// How many blocks beyond the output a stage is computed.
constexpr int kWhiteBalanceHalo = 3;
constexpr int kGreenHalo = 2;
constexpr int kColourHalo = 0;

// The blocks of the margin, by which `input` is ahead of the output.
constexpr int kMarginBlocks = kMargin / kBlockSize;

// Inclusive.
struct Span {
    Expr first;
    Expr last;
};

inline Span spanOf(const Internal::Dimension& dimension) {
    return {dimension.min(), dimension.max()};
}

inline Expr covers(const Span& outer, const Span& inner) {
    return outer.first <= inner.first && inner.last <= outer.last;
}

inline Expr clampInto(const Expr& index, const Span& span) {
    return clamp(index, span.first, span.last);
}

// The same, but at no cost in a stage that is specialised on `isInside`. A clamp turns a vector load into a
// gather.
inline Expr clampUnless(const Expr& isInside, const Expr& index, const Span& span) {
    return select(isInside, unsafe_promise_clamped(index, span.first, span.last), clampInto(index, span));
}

// The blocks that a stage computes in the whole call.
struct Region {
    Span columns;
    Span rows;

    Region grownBy(int halo) const {
        return {{columns.first - halo, columns.last + halo}, {rows.first - halo, rows.last + halo}};
    }

    // bx and by, for indexing a buffer of the caller's. An output smaller than a tile would otherwise ask
    // for the input of a whole tile, and the wrong buffer would be blamed for it.
    Expr column() const { return unsafe_promise_clamped(bx, columns.first, columns.last); }
    Expr row() const { return unsafe_promise_clamped(by, rows.first, rows.last); }
};

inline Region blocksOf(const ImageParam& output) {
    const auto blocks = [](const Span& pixels) {
        return Span{pixels.first / kBlockSize, pixels.last / kBlockSize};
    };
    return {blocks(spanOf(output.dim(0))), blocks(spanOf(output.dim(1)))};
}

// The first column or row of a block, in the coordinates of `input`.
inline Expr padded(const Expr& block) {
    return kBlockSize * (block + kMarginBlocks);
}

inline Expr hasAllColumns(const ImageParam& input, const Region& region) {
    return covers(spanOf(input.dim(0)),
                  {padded(region.columns.first), padded(region.columns.last) + kBlockSize - 1});
}

// Beyond the edges of `input` its edge samples repeat.
inline Func blockPlanes(const ImageParam& input, const Region& region) {
    Func planes("inp3D_bounded");
    planes(bx, by) = Tuple(allPlanes([&](Offset at) -> Expr {
        const Expr x = padded(region.column()) + at.dx;
        const Expr y = padded(region.row()) + at.dy;
        return input(clampUnless(hasAllColumns(input, region), x, spanOf(input.dim(0))),
                     clampInto(y, spanOf(input.dim(1))));
    }));
    return planes;
}

}  // namespace quarnix::pipeline
