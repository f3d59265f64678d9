// Est_RGB: the samples of the Bayer mosaic, back on the scale of the raw input.
#pragma once

#include "pipeline/generator/desaturation.h"
#include "pipeline/generator/dither.h"

namespace quarnix::pipeline {

// Est_RGB has its planes in a third dimension and not in a Tuple, because an output that starts inside a
// block chooses among them at run time.
inline const Var outputPlane("plane");

// 7/64 stands in for 1/9.
inline Expr smoothedWeight(const Samples& weights, Offset at) {
    return (sumOver(kWeightDiamond, around(weights, at)) * 7) >> 6;
}

// The inverse gains are in 1/1024.
inline Func reconstructColour(const Samples& green, const Chroma<Samples>& differences,
                              const Samples& weights, const Chroma<Expr>& inverseGains,
                              const OutputDither& dither) {
    const Samples output = [&](Offset at) {
        if (colourSiteOf(at) < 0) {
            return clamp(green(at) + kBlackLevel, 0, kMaxSample);
        }
        const ColourSite& site = kColourSites.at(colourSiteOf(at));
        const Expr difference = differences.ofOutput(at)(at);
        const Expr balanced =
            green(at) + scaled(difference, smoothedWeight(weights, at), 10, dither(site.ofDifference));
        const Expr level = scaled(balanced, inverseGains.ofOutput(at), 10, dither(site.ofGain));
        return i16(clamp(level, -kBlackLevel, kMaxSample - kBlackLevel)) + kBlackLevel;
    };
    Func colour("Est_RGB");
    colour(bx, by, outputPlane) = mux(outputPlane, allPlanes(output));
    return colour;
}

inline Expr interleaved(const Func& colour, const Var& x, const Var& y) {
    return u16(colour(x / kBlockSize, y / kBlockSize, kBlockSize * (y % kBlockSize) + x % kBlockSize));
}

}  // namespace quarnix::pipeline
