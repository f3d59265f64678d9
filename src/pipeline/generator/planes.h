// The block planes that every stage works on. A block is one 4x4 unit of the output, and a stage holds one
// plane for each position in it: stage(bx, by, group)[pixel]. Whatever a formula reads then lies in a fixed
// plane at a fixed block offset, and so is one dense vector load for a run of blocks.
#pragma once

#include <Halide.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/mosaic.h"
#include "pipeline/window.h"

namespace quarnix::pipeline {

using namespace Halide;
using namespace Halide::ConciseCasts;

constexpr int kBlockSize = 4;
constexpr int kGroups = 4;
constexpr int kPixels = 4;
constexpr int kBlackLevel = 64;

// The block's column and row. Block (0, 0) starts at output pixel (0, 0).
inline const Var bx("bx");
inline const Var by("by");
inline const Var blockGroup("group");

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

// The group of `stage` that holds the position.
inline FuncRef groupAt(const Func& stage, Offset at) {
    return stage(bx + (at.dx >> 2), by + (at.dy >> 2), groupOf(at));
}

inline Samples samplesOf(const Func& stage) {
    return [stage](Offset at) -> Expr { return groupAt(stage, at)[pixelOf(at)]; };
}

inline Samples around(const Samples& samples, Offset origin) {
    return [samples, origin](Offset offset) { return samples(origin + offset); };
}

// A stage that holds, for each group of a block, the list of values that `valuesOf` gives for it.
inline Func groupwiseStage(const std::string& name, const std::function<std::vector<Expr>(int)>& valuesOf) {
    const std::vector<Expr> groups[kGroups] = {valuesOf(0), valuesOf(1), valuesOf(2), valuesOf(3)};
    std::vector<Expr> values(groups[0].size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = mux(blockGroup, {groups[0][i], groups[1][i], groups[2][i], groups[3][i]});
    }
    Func stage(name);
    stage(bx, by, blockGroup) = Tuple(values);
    return stage;
}

// A stage that holds one value for each position of a block.
inline Func pixelwiseStage(const std::string& name, const Samples& valueAt) {
    return groupwiseStage(name, [&](int group) {
        std::vector<Expr> pixels(kPixels);
        for (int pixel = 0; pixel < kPixels; ++pixel) {
            pixels[pixel] = valueAt(groupInUnit(group) + pixelInGroup(pixel));
        }
        return pixels;
    });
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

// The detour through the other sign keeps Halide from multiplying the sum out term by term.
inline Expr sumTimes(const Expr& sum, int weight) {
    const Type otherSign = sum.type().with_code(sum.type().is_int() ? Type::UInt : Type::Int);
    return weight <= 1 ? sum * weight : cast(sum.type(), cast(otherSign, sum) * weight);
}

// Multiplies once for each weight, not for each term.
template <typename List, typename Term>
Expr weightedSumOver(const List& list, const Term& term) {
    std::map<int, std::vector<typename List::value_type>> byWeight;
    for (const auto& item : list) {
        byWeight[item.weight].push_back(item);
    }
    return sumOver(byWeight,
                   [&](const auto& same) { return sumTimes(sumOver(same.second, term), same.first); });
}

inline Expr weightedSum(const Samples& samples, const Taps& taps) {
    return weightedSumOver(taps, [&](Tap tap) { return samples(tap.at); });
}

// abs() of a signed 16-bit value, which Halide 14 would split into 256-bit halves.
inline Expr magnitude(const Expr& value) {
    return u16(max(value, -value));
}

// (value * gain + bias) >> shift on 32 bits that wrap. Halide takes it for granted that a signed 32-bit
// product never overflows, and an argument can make any of ours do so.
inline Expr scaled(const Expr& value, const Expr& gain, int shift, const Expr& bias = 0) {
    return i32(u32(value) * u32(gain) + u32(bias)) >> shift;
}

// Reads a curve of 1024 entries at an index that an earlier step has limited and stored.
inline Expr lookUp(const ImageParam& curve, const Expr& storedIndex) {
    return curve(unsafe_promise_clamped(i32(u16(storedIndex)), 0, kMaxSample));
}

// A second step of `stage`, which replaces the first values of every group and leaves the others alone.
inline void replaceFirstValues(Func& stage, std::vector<Expr> values) {
    values.resize(stage.outputs(), undef<std::int16_t>());
    stage(bx, by, blockGroup) = Tuple(values);
}

}  // namespace quarnix::pipeline
