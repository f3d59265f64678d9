/*
 * Prints a row per benchmark, with its time in milliseconds and as a multiple of the frame copy's,
 * which ReportRuns keeps from the earlier copy row.
 */
#include "frame_copy_reporter.h"

#include <cstdio>

namespace quarnix::bench {

bool FrameCopyReporter::ReportContext(const Context& context) {
    PrintBasicContext(&GetOutputStream(), context);
    std::printf("\n%-18s %9s %9s\n", "median", "ms", "copies");
    return true;
}

void FrameCopyReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Repeated benchmarks show their median row alone; an unrepeated one has no median, so its
        // single run passes.
        if (run.aggregate_name != "median" && run.repetitions > 1) {
            continue;
        }
        const double milliseconds = run.GetAdjustedRealTime();
        if (run.run_name.function_name == kFrameCopy) {
            copyMilliseconds_ = milliseconds;
        }
        std::printf("%-18s %9.2f %9.2f  %s\n", run.run_name.function_name.c_str(), milliseconds,
                    milliseconds / copyMilliseconds_, run.report_label.c_str());
        std::fflush(stdout);
    }
}

}  // namespace quarnix::bench
