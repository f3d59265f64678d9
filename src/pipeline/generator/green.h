// Est_green: a green value at every position, on the white-balanced scale. Nothing is clamped.
#pragma once

#include "pipeline/generator/direction.h"
#include "pipeline/taps.h"

namespace quarnix::pipeline {

// The gains of the high-pass corrections.
struct GreenTuning {
    Expr slopeGain;   // in 1/32
    Expr saddleGain;  // in 1 / 2^saddleShift
    Expr saddleShift;
};

// What the estimate of one pixel starts from.
struct GreenSite {
    Samples samples;  // around the pixel
    GreenTaps taps;
    Expr dither;

    Expr mean(const DitheredMean& of) const {
        return (weightedSum(samples, of.taps) + (dither & ((1 << of.shift) - 1))) >> of.shift;
    }

    Expr highPass(const Taps& of) const { return weightedSum(samples, of); }
};

// A negative shift is to the left. One of more than 31 bits would be undefined.
inline Expr correction(const Expr& highPass, const Expr& gain, const Expr& shift) {
    return i16((i32(highPass) * i32(gain)) >> clamp(i32(shift), -31, 31));
}

inline Expr interpolateAlong(const Expr& direction, const GreenSite& site, const GreenTuning& tuning) {
    const GreenTaps& taps = site.taps;
    const Expr isVertical = direction == int{DIR_VERTICAL};
    const Expr slope =
        select(isVertical, site.highPass(taps.verticalSlope), site.highPass(taps.horizontalSlope));
    const Expr alongLine = select(isVertical, site.mean(taps.vertical), site.mean(taps.horizontal)) +
                           correction(slope, tuning.slopeGain, 5);
    const Expr alongOtherDiagonal =
        site.mean(taps.alongOtherDiagonal) +
        correction(site.highPass(taps.saddle), tuning.saddleGain, tuning.saddleShift);
    return select(direction >= int{DIR_HORIZONTAL}, alongLine, direction == int{taps.greenDiagonal},
                  site.mean(taps.alongGreenDiagonal),  //
                  alongOtherDiagonal);
}

inline Func estimateGreen(const Samples& balanced, const Func& flatGroups, const Samples& dither,
                          const DirectionTuning& directionTuning, const GreenTuning& tuning) {
    return pixelwiseStage("Est_green", [&](Offset at) {
        const int group = groupOf(at);
        const int pixel = pixelOf(at);
        const GreenSite site = {around(balanced, at), kGreenTaps[pixel], dither(at)};
        const Expr isFlat = groupAt(flatGroups, at)[0] != 0;
        if (isGreenGroup(group)) {
            return select(isFlat, site.mean(site.taps.flatAtGreen), balanced(at));
        }
        const Expr direction = directionOf(around(balanced, groupInUnit(group)), pixel, directionTuning);
        return select(isFlat, site.mean(site.taps.flat), interpolateAlong(direction, site, tuning));
    });
}

}  // namespace quarnix::pipeline
