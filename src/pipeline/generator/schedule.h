// How the stages are run: strips in parallel, and every stage once per tile into scratch of its own.
//
// The scratch lies on the stack of the strip's thread, about 130 KB of it. A tile then allocates nothing,
// cannot fail, and leaves the profiler's shared memory counters alone.
#pragma once

#include <algorithm>

#include "pipeline/generator/input.h"
#include "pipeline/limits.h"

namespace quarnix::pipeline {

struct Stages {
    Func raw;
    Func balanced;
    Func flat;
    Func green;
    Func desat;
    Func colour;
    Func output;
};

// The condition under which each stage gets a faster copy of its loops. The converter's buffers meet all of
// them, up to a width of 12012.
struct FastPaths {
    Expr raw;
    Expr balanced;
    Expr flat;
    Expr green;
    Expr desat;
};

// Look-ups are faster where they have no first index to subtract.
template <typename... Curves>
Expr startAtZero(const Curves&... curves) {
    return (... && (curves.dim(0).min() == 0));
}

inline void scheduleStages(Stages stages, const FastPaths& fastPaths, const Target& target) {
    const int lanes = target.natural_vector_size<std::int16_t>();
    const Var x = stages.output.args()[0];
    const Var y = stages.output.args()[1];
    const Var xo("xo");
    const Var yo("yo");
    const Var lane("lane");
    const Var column("column");

    // The last tile and the last strip shift inwards. Unrolling a block's columns makes the stores dense.
    constexpr int kLanesThatDivideATile = 16;
    stages.output.tile(x, y, xo, yo, x, y, kTileWidth, kStripHeight, TailStrategy::ShiftInwards)
        .parallel(yo)
        .split(x, x, column, kBlockSize)
        .unroll(column)
        .vectorize(x, std::min(lanes, kLanesThatDivideATile));

    // Every buffer has the size of the largest, so that a later stage can take the place of an earlier one. A
    // tile that starts inside a block touches one block more.
    constexpr int kColumns = kTileWidth / kBlockSize + 1 + 2 * kRawHalo;
    constexpr int kRows = kStripHeight / kBlockSize + 1 + 2 * kRawHalo;
    for (Func stage : {stages.raw, stages.balanced, stages.flat, stages.green, stages.desat, stages.colour}) {
        stage.compute_at(stages.output, xo)
            .bound(blockGroup, 0, kGroups)
            .bound_storage(bx, kColumns)
            .bound_storage(by, kRows)
            .split(bx, bx, lane, lanes, TailStrategy::ShiftInwards)
            .reorder(lane, blockGroup, by, bx)
            .vectorize(lane)
            .unroll(blockGroup);
    }
    // One loop for each group: all four together would not fit an instruction cache.
    stages.green.reorder(lane, by, bx, blockGroup);

    stages.raw.specialize(fastPaths.raw);
    stages.balanced.specialize(fastPaths.balanced);
    stages.green.specialize(fastPaths.green);
    // The look-ups stay scalar, which beats gathering 16-bit values.
    stages.flat.update().specialize(fastPaths.flat);
    stages.desat.update().specialize(fastPaths.desat);
}

}  // namespace quarnix::pipeline
