// The block planes that every stage works on. A block is one 4x4 unit of the output. A stage holds a Tuple
// for each block, with one element, or plane, for each position in it. Whatever a formula reads then lies in
// a fixed plane at a fixed block offset, and so is one dense vector load for a run of blocks.
#pragma once

#include <Halide.h>

#include <functional>
#include <vector>

#include "base/mosaic.h"
#include "pipeline/window.h"

namespace quarnix::pipeline {

using namespace Halide;
using namespace Halide::ConciseCasts;

constexpr int kBlockSize = 4;
constexpr int kPlanes = kBlockSize * kBlockSize;
constexpr int kBlackLevel = 64;

// The block's column and row. Block (0, 0) starts at output pixel (0, 0).
inline const Var bx("bx");
inline const Var by("by");

constexpr Offset positionOf(int plane) {
    return {plane % kBlockSize, plane / kBlockSize};
}

constexpr int planeOf(Offset position) {
    return kBlockSize * (position.dy & 3) + (position.dx & 3);
}

constexpr int groupOf(Offset position) {
    return (position.dy & 2) + ((position.dx & 2) >> 1);
}

constexpr int pixelOf(Offset position) {
    return 2 * (position.dy & 1) + (position.dx & 1);
}

constexpr bool isGreenGroup(int group) {
    return group == 0 || group == 3;
}

// A value for each position around the top-left pixel of block (bx, by).
using Samples = std::function<Expr(Offset)>;

// The block of `stage` that holds the position.
inline FuncRef blockAt(const Func& stage, Offset position) {
    return stage(bx + (position.dx >> 2), by + (position.dy >> 2));
}

inline Samples samplesOf(const Func& stage) {
    return [stage](Offset position) -> Expr { return blockAt(stage, position)[planeOf(position)]; };
}

inline Samples around(const Samples& samples, Offset origin) {
    return [samples, origin](Offset offset) { return samples(origin + offset); };
}

inline std::vector<Expr> allPlanes(const Samples& samples) {
    std::vector<Expr> planes(kPlanes);
    for (int plane = 0; plane < kPlanes; ++plane) {
        planes[plane] = samples(positionOf(plane));
    }
    return planes;
}

// In the type of its terms, so a 16-bit sum wraps.
template <typename List, typename Term>
Expr sumOver(const List& list, const Term& term) {
    Expr total;
    for (const auto& item : list) {
        total = total.defined() ? total + term(item) : term(item);
    }
    return total;
}

inline Expr weightedSum(const Samples& samples, const Taps& taps) {
    return sumOver(taps, [&](Tap tap) { return samples(tap.at) * tap.weight; });
}

// (value * gain + bias) >> shift on 32 bits that wrap. Halide takes it for granted that a signed 32-bit
// product never overflows, and an argument can make any of ours do so.
inline Expr scaled(const Expr& value, const Expr& gain, int shift, const Expr& bias = 0) {
    return i32(u32(value) * u32(gain) + u32(bias)) >> shift;
}

// Reads a curve of 1024 entries at an index that an earlier step has limited and stored.
inline Expr lookUp(const ImageParam& curve, const Expr& storedIndex) {
    return curve(unsafe_promise_clamped(i32(storedIndex), 0, kMaxSample));
}

// An update of `stage` that replaces its first planes and leaves the others alone.
inline void replaceFirstPlanes(Func& stage, std::vector<Expr> planes) {
    while (planes.size() < stage.output_types().size()) {
        planes.push_back(undef(stage.output_types()[planes.size()]));
    }
    stage(bx, by) = Tuple(planes);
}

}  // namespace quarnix::pipeline
