// Lets threads work through rows of steps at once, although a step depends on the row above.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "base/parallel.h"

namespace quarnix::af {

// For at most kMaxParts threads, each of which walks its row before it claims another. Rows are claimed from
// the top, so a thread only ever waits for one that is already running.
class Wavefront {
public:
    int claimRow() { return nextRow_.fetch_add(1, std::memory_order_relaxed); }

    // Has `work` do the steps of a claimed row, range by range from the left. Step s begins only when the row
    // above has done every step before s + lag; with a lag of 0 the rows are independent. All rows have the
    // same `steps` and `lag`, and `work` must not throw.
    void walkRow(int row, int steps, int lag, const std::function<void(int first, int end)>& work);

private:
    // Steps done, counted on through all rows. Rows end in order, so a row is done by the time its counter
    // passes to a later one, and the count only grows.
    class alignas(64) Progress {
    public:
        void advanceTo(std::int64_t steps);
        void waitFor(std::int64_t steps);

    private:
        std::mutex mutex_;
        std::condition_variable advanced_;
        std::int64_t steps_ = 0;
    };

    std::atomic<int> nextRow_ = 0;
    std::array<Progress, kMaxParts> progress_;
};

}  // namespace quarnix::af
