// The direction along which green is interpolated at a red or blue pixel. It is never stored. `window` is
// the white-balanced samples around the top-left pixel of the pixel's group.
#pragma once

#include <array>

#include "pipeline/direction_costs.h"
#include "pipeline/generator/planes.h"

namespace quarnix::pipeline {

struct DirectionTuning {
    // The weights of the three cost terms, in 1/16.
    Expr sharedWeight;
    Expr interWeight;
    Expr intraWeight;
    // Ratios of the stronger of two halves to the weaker, in 1/128.
    Expr differentAbove;
    Expr differentBelow;
    Expr alikeBelow;
    // What the horizontal and vertical costs must exceed together to be refined.
    Expr strongAbove;
    // The factor on the favoured cost, in 1/128.
    Expr favour;
};

// Unsigned 16-bit, and wraps.
inline Expr pairSum(const Samples& window, const SamplePairs& pairs) {
    return weightedSumOver(pairs,
                           [&](const SamplePair& pair) { return absd(window(pair.a), window(pair.b)); });
}

inline Expr costOf(const Samples& window, int pixel, Direction direction, const DirectionTuning& tuning) {
    const Expr shared = pairSum(window, kSharedChannelPairs[direction]) >> (isDiagonal(direction) ? 0 : 1);
    const Expr inter = pairSum(window, kInterChannelPairs[direction]);
    const Expr intra = pairSum(window, kIntraChannelPairs[pixel][direction]);
    return scaled(shared, tuning.sharedWeight, 4) + scaled(inter, tuning.interWeight, 4) +
           scaled(intra, tuning.intraWeight, 4);
}

// How busy one half of the surroundings is. The same steps count for more in the dark.
inline Expr halfStrength(const Samples& window, int pixel, Side side) {
    const Expr brightness = (sumOver(kBrightnessAreas[side], window) + 8) >> 4;
    const Expr weight = u16(kMaxSample - min(brightness, kMaxSample - 1));
    return u16(scaled(pairSum(window, kHalfPairs[pixel][side]), weight, 10));
}

struct HalfComparison {
    Expr different;
    Expr alike;
};

inline HalfComparison compareHalves(const Expr& one, const Expr& other, const DirectionTuning& tuning) {
    const Expr stronger = i32(max(one, other));
    const auto weakerTimes = [&](const Expr& ratio) { return scaled(min(one, other), ratio, 7); };
    return {stronger > weakerTimes(tuning.differentAbove) && stronger < weakerTimes(tuning.differentBelow),
            stronger < weakerTimes(tuning.alikeBelow)};
}

// [direction]: signed 32-bit.
using Costs = std::array<Expr, 4>;

// Where a line ends, the halves along it differ while those beside it are alike; its direction is favoured.
inline Costs refined(Costs costs, const Samples& window, int pixel, const DirectionTuning& tuning) {
    const auto strength = [&](Side side) { return halfStrength(window, pixel, side); };
    const HalfComparison upperLower = compareHalves(strength(kUpper), strength(kLower), tuning);
    const HalfComparison leftRight = compareHalves(strength(kLeft), strength(kRight), tuning);

    Expr& horizontal = costs[DIR_HORIZONTAL];
    Expr& vertical = costs[DIR_VERTICAL];
    const Expr strong = horizontal + vertical > tuning.strongAbove;
    const Expr favourVertical = strong && upperLower.different && leftRight.alike;
    const Expr favourHorizontal = strong && leftRight.different && upperLower.alike && !favourVertical;
    vertical = select(favourVertical, scaled(vertical, tuning.favour, 7), vertical);
    horizontal = select(favourHorizontal, scaled(horizontal, tuning.favour, 7), horizontal);
    return costs;
}

// The code of the cheapest direction, as 16 bits.
inline Expr directionOf(const Samples& window, int pixel, const DirectionTuning& tuning) {
    Costs costs;
    for (const Direction direction : kDirections) {
        costs[direction] = costOf(window, pixel, direction, tuning);
    }
    costs = refined(costs, window, pixel, tuning);

    Expr code = u16(int{DIR_ANTI_DIAGONAL});
    Expr least = costs[DIR_ANTI_DIAGONAL];
    for (const int direction : {DIR_DIAGONAL, DIR_HORIZONTAL, DIR_VERTICAL}) {
        code = select(costs[direction] <= least, u16(direction), code);
        least = min(costs[direction], least);
    }
    return code;
}

}  // namespace quarnix::pipeline
