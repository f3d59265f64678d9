// The benchmark's table. Machines differ and are noisy, so it gives medians, and gives them in frame copies.
#pragma once

#include <benchmark/benchmark.h>

namespace quarnix::bench {

// The benchmark of this name must run first. Its time is the unit of the others.
constexpr const char* kFrameCopy = "frame_copy";

class FrameCopyReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;

private:
    double copyMilliseconds_ = 0;
};

}  // namespace quarnix::bench
