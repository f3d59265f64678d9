// Lets threads work through the rows of a grid at once and still get the result of plain row-by-row order,
// although a cell shares samples with its eight neighbours: every row trails the one above by two cells.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "base/parallel.h"

namespace quarnix::af {

// For at most kMaxParts threads, each of which finishes a row before it claims another. Rows are claimed
// from the top, so a thread only ever waits for one that is already running.
class Wavefront {
public:
    int claimRow() { return nextRow_.fetch_add(1, std::memory_order_relaxed); }

    // Calls work(0) to work(cells - 1) for a claimed row, each once the row above is past its neighbours.
    template <typename Work>
    void walkRow(int row, int cells, Work work) {
        const std::int64_t rowStart = std::int64_t{row} * cells;
        for (int cell = 0; cell < cells; ++cell) {
            const std::int64_t needed = rowStart - cells + std::min(cell + 2, cells);
            while (row > 0 && progressOf(row - 1).load(std::memory_order_acquire) < needed) {
                std::this_thread::yield();
            }
            work(cell);
            progressOf(row).store(rowStart + cell + 1, std::memory_order_release);
        }
    }

private:
    // The last cell done, counted through the whole grid from 1. Rows end in order, so a row is done by the
    // time its counter passes to a later one, and the count only grows.
    struct alignas(64) Progress {
        std::atomic<std::int64_t> cells = 0;
    };

    std::atomic<std::int64_t>& progressOf(int row) { return progress_[row % kMaxParts].cells; }

    std::atomic<int> nextRow_ = 0;
    std::array<Progress, kMaxParts> progress_;
};

}  // namespace quarnix::af
