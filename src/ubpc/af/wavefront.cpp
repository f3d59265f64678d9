/*
 * Lets each thread report its row's progress in ranges of steps and sleep until the row above is
 * far enough ahead.
 */
#include "ubpc/af/wavefront.h"

#include <algorithm>

namespace quarnix::af {
namespace {

// Steps between two reports. Fewer let the next row follow more closely, but wake its thread more often.
constexpr int kStepsPerRange = 16;

}  // namespace

void Wavefront::walkRow(int row, int steps, int lag, const std::function<void(int first, int end)>& work) {
    if (lag == 0) {
        work(0, steps);
        return;
    }
    const std::int64_t rowStart = std::int64_t{row} * steps;
    for (int first = 0; first < steps; first += kStepsPerRange) {
        const int end = std::min(first + kStepsPerRange, steps);
        if (row > 0) {
            // Row r counts on from r * steps, so the row above starts at rowStart - steps. With 40
            // steps and a lag of 2, the range 0 to 16 waits for 17 steps above, and the last range
            // for all 40.
            progress_[(row - 1) % kMaxParts].waitFor(rowStart - steps + std::min(end - 1 + lag, steps));
        }
        work(first, end);
        progress_[row % kMaxParts].advanceTo(rowStart + end);
    }
}

void Wavefront::Progress::advanceTo(std::int64_t steps) {
    {
        const std::lock_guard lock(mutex_);
        steps_ = steps;
    }
    advanced_.notify_all();
}

void Wavefront::Progress::waitFor(std::int64_t steps) {
    std::unique_lock lock(mutex_);
    advanced_.wait(lock, [&] { return steps_ >= steps; });
}

}  // namespace quarnix::af
