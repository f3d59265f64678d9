// pFlat: for each of a block's four groups, 1 if all three colours around it are flat, else 0.
#pragma once

#include <bit>

#include "pipeline/generator/colour_order.h"
#include "pipeline/taps.h"

namespace quarnix::pipeline {

// The deviation below which a colour is flat, by its mean level.
struct FlatCurves {
    ImageParam green;
    Chroma<ImageParam> chroma;
};

struct Spread {
    Expr level;
    Expr deviation;
};

// The mean and the mean absolute deviation of four or eight samples, each limited to 0..1023.
inline Spread spreadOf(const Samples& raw, const Offsets& positions) {
    const int shift = std::countr_zero(static_cast<unsigned>(positions.size()));
    const Expr mean = sumOver(positions, raw) >> shift;
    const Expr deviation = sumOver(positions, [&](Offset at) { return abs(raw(at) - mean); }) >> shift;
    return {u16(clamp(mean, 0, kMaxSample)), min(deviation, kMaxSample)};
}

// Two steps, since the arithmetic is fastest on vectors and the look-ups one at a time: the first stores
// every level and deviation, and the second puts the flags in their place.
inline Func flatGroups(const Samples& raw, const FlatCurves& curves, const Expr& enabled) {
    std::vector<Expr> spreads;
    for (const FlatTestSamples& samples : kFlatTestSamples) {
        for (const Offsets& colour : {samples.green, samples.red, samples.blue}) {
            const Spread spread = spreadOf(raw, colour);
            spreads.insert(spreads.end(), {spread.level, spread.deviation});
        }
    }
    Func flat("pFlat");
    flat(bx, by) = Tuple(spreads);

    std::vector<Expr> flags(kFlatTestSamples.size(), u16(enabled));
    int plane = 0;
    for (Expr& flag : flags) {
        for (const ImageParam& curve : {curves.green, curves.chroma.upperRight, curves.chroma.lowerLeft}) {
            const Spread stored = {flat(bx, by)[plane], flat(bx, by)[plane + 1]};
            flag = flag & u16(stored.deviation < lookUp(curve, stored.level));
            plane += 2;
        }
    }
    replaceFirstPlanes(flat, flags);
    return flat;
}

}  // namespace quarnix::pipeline
