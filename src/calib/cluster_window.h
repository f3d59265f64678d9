// The 16x16 window in which the sibling library repairs one cluster, and the rules for taking its results.
#pragma once

#include <array>
#include <cstdint>

#include "base/plane.h"
#include "calib/static_corrector.h"

namespace quarnix {

constexpr int kWindowSize = 16;

// The row and column of the window that a cluster's centre takes.
constexpr int kWindowCentre = 7;

// One number for each cell of a window.
class WindowCells {
public:
    float& operator()(int row, int column) { return view()(row, column); }
    float operator()(int row, int column) const { return view()(row, column); }

    Plane<float> view() { return {cells_.data(), kWindowSize, kWindowSize}; }
    Plane<const float> view() const { return {cells_.data(), kWindowSize, kWindowSize}; }

private:
    std::array<float, kWindowSize * kWindowSize> cells_{};
};

// White-balance gains relative to green.
struct GainRatios {
    float red = 1;
    float blue = 1;
};

GainRatios gainRatiosOf(const CSW_UBPC_QUARN_STATIC_V1P0C::Regs_quarn_static& regs);

struct RepairSettings {
    GainRatios ratios;
    int runMode;
    // Results below the threshold are squeezed into the range from the lift up to the threshold.
    int lowThreshold;
    int lowLift;
};

class ClusterWindow {
public:
    // `phase` is the colour channel of the first sample.
    ClusterWindow(Plane<const std::uint16_t> samples, int phase, const WindowCells& mask = {});

    // Masks a cell and blanks its value. A position outside the window is ignored.
    void markDefective(int row, int column);

    // False if the library has no result.
    bool repair(const RepairSettings& settings);

    // After a repair: stores the results of the masked cells in the central 10x10, unclamped.
    void writeBack(Plane<std::uint16_t> samples, const RepairSettings& settings) const;

private:
    float centralMaskSum() const;
    int roundedOutput(int row, int column) const;
    int wholeUnitResult(int row, int column, int lowThreshold) const;

    int phase_;
    WindowCells values_;
    WindowCells mask_;
    WindowCells output_;
};

}  // namespace quarnix
