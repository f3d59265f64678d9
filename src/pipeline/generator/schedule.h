// How the stages are run: strips in parallel, and every stage once per tile into scratch of its own.
#pragma once

#include "pipeline/generator/colour.h"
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

// The conditions under which a stage needs no clamps along its rows.
struct FastPaths {
    Expr raw;
    Expr balanced;
    Expr green;
};

inline void scheduleStages(Stages stages, const FastPaths& fastPaths, const Target& target) {
    const int lanes = target.natural_vector_size<std::int16_t>();
    const Var x = stages.output.args()[0];
    const Var y = stages.output.args()[1];
    const Var xo("xo");
    const Var yo("yo");
    const Var lane("lane");
    const Var column("column");

    stages.output.tile(x, y, xo, yo, x, y, kTileWidth, kStripHeight)
        .parallel(yo)
        .split(x, x, column, kBlockSize)
        .unroll(column)
        .vectorize(x, std::min(lanes, 16));

    const auto perTile = [&](Func& stage, int halo) {
        stage.compute_at(stages.output, xo)
            .bound_storage(bx, kTileWidth / kBlockSize + 1 + 2 * halo)
            .bound_storage(by, kStripHeight / kBlockSize + 1 + 2 * halo)
            .split(bx, bx, lane, lanes, TailStrategy::ShiftInwards)
            .reorder(lane, by, bx)
            .vectorize(lane);
    };
    perTile(stages.raw, 3);
    perTile(stages.balanced, 3);
    perTile(stages.flat, 2);
    perTile(stages.green, 2);
    perTile(stages.desat, 1);
    perTile(stages.colour, 0);
    stages.flat.update().unscheduled();
    stages.desat.update().unscheduled();
    stages.colour.bound(outputPlane, 0, kPlanes)
        .reorder(lane, outputPlane, by, bx)
        .unroll(outputPlane)
        .store_in(MemoryType::Stack);

    stages.raw.specialize(fastPaths.raw);
    stages.balanced.specialize(fastPaths.balanced);
    stages.green.specialize(fastPaths.green);
}

}  // namespace quarnix::pipeline
