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
    return magnitude(sumOver(kDetailNeighbours, around(green, at)) - green(at) * kDetailNeighbours.size());
}

// The output is red or blue at the pixels 1 and 2 of every group, and green at the other two.
constexpr bool isGreenInOutput(Offset at) {
    return ((at.dx + at.dy) & 1) == 0;
}

// The blocks of DesatOut start this far before the others. The weights that an output block reads then lie in
// 2 x 2 blocks, not 3 x 3, and every earlier stage is a block narrower on each side.
constexpr Offset kDesatLead = {2, 2};

// Holds two weights for each group. Like pFlat, it stores the indices first and looks them up after.
inline Func desaturationWeights(const Samples& green, const Chroma<Samples>& differences,
                                const ImageParam& detailCurve, const ImageParam& colourCurve) {
    const auto index = [](const Expr& value) { return i16(min(value, kMaxSample)); };
    const auto colourAt = [&](Offset at) {
        return max(magnitude(differences.upperRight(at)), magnitude(differences.lowerLeft(at)));
    };
    Func desat = groupwiseStage("DesatOut", [&](int group) {
        const Offset first = groupInUnit(group) + pixelInGroup(1) - kDesatLead;
        const Offset second = groupInUnit(group) + pixelInGroup(2) - kDesatLead;
        return std::vector{index(detailAt(green, first)), index(detailAt(green, second)),
                           index(colourAt(first)), index(colourAt(second))};
    });

    const FuncRef stored = desat(bx, by, blockGroup);
    const auto weight = [&](int site) {
        return i16(
            min(lookUp(detailCurve, stored[site]) + lookUp(colourCurve, stored[2 + site]), kFullColour));
    };
    replaceFirstValues(desat, {weight(0), weight(1)});
    return desat;
}

// The weights by their red or blue output position, unsigned.
inline Samples weightsOf(const Func& desat) {
    return [desat](Offset at) { return u16(groupAt(desat, at + kDesatLead)[pixelOf(at) - 1]); };
}

}  // namespace quarnix::pipeline
