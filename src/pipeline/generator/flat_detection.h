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
    const Expr deviation = sumOver(positions, [&](Offset at) { return magnitude(raw(at) - mean); }) >> shift;
    return {clamp(mean, 0, kMaxSample), i16(min(deviation, kMaxSample))};
}

// Two steps, since the arithmetic is fastest on vectors and the look-ups one at a time: the first stores
// every level and deviation, and the second puts the flags in their place.
inline Func flatGroups(const Samples& raw, const FlatCurves& curves, const Expr& enabled) {
    Func flat = groupwiseStage("pFlat", [&](int group) {
        const Spread green = spreadOf(raw, kFlatTestSamples[group].green);
        const Spread red = spreadOf(raw, kFlatTestSamples[group].red);
        const Spread blue = spreadOf(raw, kFlatTestSamples[group].blue);
        return std::vector{green.level,   green.deviation, red.level,
                           red.deviation, blue.level,      blue.deviation};
    });

    const FuncRef stored = flat(bx, by, blockGroup);
    const auto passes = [&](const ImageParam& curve, int test) {
        return i16(u16(stored[2 * test + 1]) < lookUp(curve, stored[2 * test]));
    };
    replaceFirstValues(flat, {passes(curves.green, 0) & passes(curves.chroma.upperRight, 1) &
                              passes(curves.chroma.lowerLeft, 2) & i16(enabled)});
    return flat;
}

}  // namespace quarnix::pipeline
