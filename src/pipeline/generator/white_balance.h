// WhiteBalanceOut: the samples without their black level, red and blue times their gains.
#pragma once

#include "pipeline/generator/colour_order.h"

namespace quarnix::pipeline {

// The gains are in 1/1024. Nothing saturates: a result keeps its low 16 bits.
inline Func whiteBalance(const Samples& raw, const Chroma<Expr>& gains, const Samples& dither) {
    return pixelwiseStage("WhiteBalanceOut", [&](Offset at) {
        const Expr level = raw(at) - kBlackLevel;
        const int group = groupOf(at);
        return isGreenGroup(group) ? level : i16(scaled(level, gains.ofGroup(group), 10, dither(at)));
    });
}

}  // namespace quarnix::pipeline
