/*
 * Copies a 16x16 window of samples into floats, has SCBPC_quarn_run repair it and stores the
 * results that are wanted. Cells are marked first, repair then fills the output and writeBack
 * reads it, so the calls must come in that order. Marking blanks a value and sets its mask cell,
 * and the mask later decides which results are stored.
 */
#include "calib/cluster_window.h"

#include <algorithm>
#include <limits>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "kuvrex.h"

namespace quarnix {
namespace {

// The rows and columns whose results are taken.
constexpr int kCentralBegin = 3;
constexpr int kCentralEnd = 13;

// A cluster of this many cells is treated as a whole 4x4 unit of the mosaic.
constexpr float kUnitCells = 16;

struct Step {
    int down;
    int right;
};

// The neighbour that stands in for a dark cell inside a whole unit, by the cell's column modulo 4.
constexpr std::array<Step, 4> kStandIns = {{{-1, -1}, {-1, 1}, {1, -1}, {1, 1}}};

int lifted(int value, int threshold, int lift) {
    if (value >= threshold) {
        return value;
    }
    // A gain below 1 plus the lift makes dark values meet the untouched ones at the threshold.
    // With threshold 64 and lift 16 the gain is 0.75, so 0 becomes 16 and 32 becomes 24 + 16 = 40.
    const float gain = 1 + static_cast<float>(lift) /
                               (-static_cast<float>(threshold) - std::numeric_limits<float>::epsilon());
    return wrappingAdd(truncateTo(gain * static_cast<float>(value)), lift);
}

}  // namespace

GainRatios gainRatiosOf(const CSW_UBPC_QUARN_STATIC_V1P0C::Regs_quarn_static& regs) {
    // Converting to float first keeps the fraction of both quotients: 384 over 256 gives 1.5.
    const auto green = static_cast<float>(regs.wb_grgain);
    return {static_cast<float>(regs.wb_rgain) / green, static_cast<float>(regs.wb_bgain) / green};
}

ClusterWindow::ClusterWindow(Plane<const std::uint16_t> samples, int phase, const WindowCells& mask)
    : phase_(phase), mask_(mask) {
    for (int row = 0; row < kWindowSize; ++row) {
        for (int column = 0; column < kWindowSize; ++column) {
            values_(row, column) = static_cast<float>(sampleOf(samples(row, column)));
        }
    }
}

void ClusterWindow::markDefective(int row, int column) {
    // A cluster from 20 to 35 has its centre at 28 and its window starts at 21, so its first pixel
    // falls at -1. Without this test it would be written outside the arrays.
    if (mask_.view().contains(row, column)) {
        values_(row, column) = 0;
        mask_(row, column) = 1;
    }
}

bool ClusterWindow::repair(const RepairSettings& settings) {
    SCBPC_params_run params{.win_phase = phase_,
                            .ratio_r = settings.ratios.red,
                            .ratio_g = 1,
                            .ratio_b = settings.ratios.blue,
                            .run_mode = settings.runMode,
                            .win_values = values_.view().data(),
                            .win_mask = mask_.view().data(),
                            .win_output = output_.view().data()};
    return SCBPC_quarn_run(params) > 0;
}

void ClusterWindow::writeBack(Plane<std::uint16_t> samples, const RepairSettings& settings) const {
    // Comparing floats exactly works here because marked cells hold ones, and small whole numbers
    // add without error.
    const bool wholeUnit = centralMaskSum() == kUnitCells;
    for (int row = kCentralBegin; row < kCentralEnd; ++row) {
        for (int column = kCentralBegin; column < kCentralEnd; ++column) {
            if (mask_(row, column) != 0) {
                samples(row, column) = low16(
                    wholeUnit ? wholeUnitResult(row, column, settings.lowThreshold)
                              : lifted(roundedOutput(row, column), settings.lowThreshold, settings.lowLift));
            }
        }
    }
}

float ClusterWindow::centralMaskSum() const {
    float sum = 0;
    for (int row = kCentralBegin; row < kCentralEnd; ++row) {
        for (int column = kCentralBegin; column < kCentralEnd; ++column) {
            sum += mask_(row, column);
        }
    }
    return sum;
}

// A negative output counts as 0.
int ClusterWindow::roundedOutput(int row, int column) const {
    return std::max(truncateTo(output_(row, column) + 0.5), 0);
}

// Nothing is lifted in a whole unit; only its inner cells are replaced when they come out dark.
int ClusterWindow::wholeUnitResult(int row, int column, int lowThreshold) const {
    const Neighbourhood mask = mask_.view().around(row, column);
    const bool inner = mask(-1, 0) + mask(0, -1) + mask(0, 1) + mask(1, 0) == 4;
    const int own = roundedOutput(row, column);
    if (!inner || own >= lowThreshold) {
        return own;
    }
    // The step depends on the column alone: 5 % 4 = 1 picks the cell above and to the right. It is
    // read from the library's output, so results already stored do not affect it.
    const Step step = kStandIns[column % 4];
    return roundedOutput(row + step.down, column + step.right);
}

}  // namespace quarnix
