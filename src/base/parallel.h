// The row-parallel runner: splits a frame's rows into parts and gives each part a thread.
#pragma once

#include <functional>

namespace quarnix {

constexpr int kMaxParts = 16;

struct RowRange {
    int begin;
    int end;
};

// All parts are equally high, a multiple of `granule` rows, except that the last also takes the rest.
constexpr RowRange rowsOfPart(int rows, int parts, int part, int granule = 1) {
    const int height = rows / parts / granule * granule;
    return {part * height, part == parts - 1 ? rows : (part + 1) * height};
}

// Calls job(0) on the calling thread and job(1) to job(parts - 1) on new ones, and returns when all are done.
// A part whose thread cannot be started runs on the caller afterwards, so no part may wait for another.
// If parts throw, the exception of the lowest one reaches the caller once all have ended.
void runParts(int parts, const std::function<void(int part)>& job);

}  // namespace quarnix
