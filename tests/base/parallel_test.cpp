/*
 * Checks how rows are divided into parts and how runParts runs them, including which thread takes
 * part 0 and how an exception returns.
 */
#include "base/parallel.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

namespace quarnix {
namespace {

// The share is rounded down to the granule: 3000 / 16 is 187, which becomes 176, so part 15 runs
// from 2640 to 3000. When the share becomes 0, as for 255 rows, the earlier parts are empty and
// the last takes them all.
TEST(Parallel, TheLastPartTakesTheRest) {
    const struct {
        int rows, parts, part, granule, begin, end;
    } cases[] = {
        {17, 16, 14, 1, 14, 15},     {17, 16, 15, 1, 15, 17},        {10, 16, 14, 1, 0, 0},
        {3000, 16, 1, 16, 176, 352}, {3000, 16, 15, 16, 2640, 3000}, {255, 16, 15, 16, 0, 255},
    };
    for (const auto& c : cases) {
        const RowRange range = rowsOfPart(c.rows, c.parts, c.part, c.granule);
        EXPECT_EQ(std::pair(range.begin, range.end), std::pair(c.begin, c.end)) << c.rows << ", " << c.part;
    }
}

TEST(Parallel, PartsRunAtOnceAndTheFirstOnTheCaller) {
    std::latch everyone(kMaxParts);
    std::array<std::thread::id, kMaxParts> threads;
    runParts(kMaxParts, [&](int part) {
        threads[part] = std::this_thread::get_id();
        // Running the parts one after another would block here for good.
        everyone.arrive_and_wait();
    });
    EXPECT_EQ(threads[0], std::this_thread::get_id());
}

TEST(Parallel, AWorkersExceptionReachesTheCallerAfterAllHaveEnded) {
    std::atomic<int> finished = 0;
    const auto job = [&](int part) {
        if (part == 3) {
            throw std::bad_alloc();
        }
        ++finished;
    };
    EXPECT_THROW(runParts(8, job), std::bad_alloc);
    EXPECT_EQ(finished, 7);
}

}  // namespace
}  // namespace quarnix
