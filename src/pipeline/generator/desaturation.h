// DesatOut: how much of its colour each red or blue output position keeps, from 0 to 1024. Fine detail, where
// false colour arises, lowers the weight; a strong colour raises it again.
#pragma once

#include "pipeline/generator/colour_order.h"
#include "pipeline/taps.h"

namespace quarnix::pipeline {

constexpr int kFullColour = 1024;

// The colour of the upper-right or lower-left group minus green, at every position.
inline Samples colourDifferences(const Samples& balanced, const Samples& green, int group) {
    const Samples measured = [=](Offset at) { return balanced(at) - green(at); };
    return [=](Offset at) {
        const Taps taps = colourDifferenceTaps(at - groupInUnit(group));
        return taps.size() == 0 ? measured(at) : (weightedSum(around(measured, at), taps) + 2) >> 2;
    };
}

inline Expr detailAt(const Samples& green, Offset at) {
    return abs(sumOver(kDetailNeighbours, around(green, at)) - green(at) * kDetailNeighbours.size());
}

// Has a plane for each of kColourSites. Like pFlat, it stores the indices first and looks them up after.
inline Func desaturationWeights(const Samples& green, const Chroma<Samples>& differences,
                                const ImageParam& detailCurve, const ImageParam& colourCurve) {
    std::vector<Expr> indices;
    for (const ColourSite& site : kColourSites) {
        const Expr colour = max(abs(differences.upperRight(site.at)), abs(differences.lowerLeft(site.at)));
        indices.insert(indices.end(), {min(detailAt(green, site.at), kMaxSample), min(colour, kMaxSample)});
    }
    Func desat("DesatOut");
    desat(bx, by) = Tuple(indices);

    std::vector<Expr> weights;
    for (int plane = 0; plane < desat.outputs(); plane += 2) {
        const Expr forDetail = lookUp(detailCurve, desat(bx, by)[plane]);
        const Expr forColour = lookUp(colourCurve, desat(bx, by)[plane + 1]);
        weights.push_back(min(forDetail + forColour, kFullColour));
    }
    replaceFirstPlanes(desat, weights);
    return desat;
}

// Where a position stands in kColourSites, or -1 if the output is green there.
constexpr int colourSiteOf(Offset at) {
    return ((at.dx + at.dy) & 1) != 0 ? planeOf(at) / 2 : -1;
}

// The weights by their red or blue output position.
inline Samples weightsOf(const Func& desat) {
    return [desat](Offset at) -> Expr { return blockAt(desat, at)[colourSiteOf(at)]; };
}

}  // namespace quarnix::pipeline
