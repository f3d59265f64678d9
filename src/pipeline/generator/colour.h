// Est_RGB: the samples of the Bayer mosaic, back on the scale of the raw input.
#pragma once

#include <algorithm>

#include "pipeline/generator/desaturation.h"
#include "pipeline/generator/dither.h"

namespace quarnix::pipeline {

// 7/64 stands in for 1/9.
inline Expr smoothedWeight(const Samples& weights, Offset at) {
    // A sum worth nine full weights of 1024 gives 9216 * 7 = 64512, which still fits unsigned 16
    // bits, and shifts down to 1008.
    return (sumOver(kWeightDiamond, around(weights, at)) * 7) >> 6;
}

// The inverse gains are in 1/1024.
inline Func reconstructColour(const Samples& green, const Chroma<Samples>& differences,
                              const Samples& weights, const Chroma<Expr>& inverseGains,
                              const OutputDither& dither) {
    return pixelwiseStage("Est_RGB", [&](Offset at) {
        if (isGreenInOutput(at)) {
            return clamp(green(at) + kBlackLevel, 0, kMaxSample);
        }
        // The search result is dereferenced unchecked, so each red or blue offset needs an entry
        // in kColourSites.
        const ColourSite& site = *std::ranges::find(kColourSites, at, &ColourSite::at);
        const Expr difference = differences.ofOutput(at)(at);
        const Expr balanced =
            green(at) + scaled(difference, smoothedWeight(weights, at), 10, dither(site.ofDifference));
        const Expr level = scaled(balanced, inverseGains.ofOutput(at), 10, dither(site.ofGain));
        // Clamping before the black level is added back keeps the sum within 0..kMaxSample.
        return i16(clamp(level, -kBlackLevel, kMaxSample - kBlackLevel)) + kBlackLevel;
    });
}

inline Expr interleaved(const Func& colour, const Var& x, const Var& y) {
    // Pixel (6, 1) is in group 1, as 6 / 2 % 2 = 1, and is its pixel 2.
    const Expr group = 2 * (y / 2 % 2) + x / 2 % 2;
    return u16(mux(2 * (y % 2) + x % 2, colour(x / kBlockSize, y / kBlockSize, group)));
}

}  // namespace quarnix::pipeline
