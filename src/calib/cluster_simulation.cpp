// The static corrector's test modes, which stamp a pattern of dead pixels all over the plane and repair it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/mosaic.h"
#include "base/plane.h"
#include "calib/cluster_window.h"
#include "calib/defect_pages.h"

using quarnix::kWindowSize;
using quarnix::Plane;
using quarnix::RepairSettings;
using quarnix::StaticCorrector;
using quarnix::WindowCells;

namespace {

// Where the stamps begin in the padded plane, across or down: at start, start + step and so on, below end.
struct StampAxis {
    // 64 bits wide, so that adding a large step to a start near the end cannot overflow.
    std::int64_t start;
    std::int64_t step;
    std::int64_t end;

    // A step of 0 would keep forEachWindow() from ending, and a negative start would lie outside
    // the plane.
    bool isWellFormed() const { return start >= 0 && step > 0; }

    // The library takes only windows that begin on an odd row and column.
    bool isAlwaysOdd() const { return start % 2 == 1 && step % 2 == 0; }
};

// Lays the same pattern at every crossing of the two axes, in both planes at once. stamp() covers
// the whole plane before repair() starts, so a window that overlaps others already sees their dead
// pixels.
class Simulation {
public:
    Simulation(Plane<std::uint16_t> in, Plane<std::uint16_t> out, const WindowCells& pattern,
               StampAxis across, StampAxis down)
        : in_(in), out_(out), pattern_(pattern), across_(across), down_(down) {}

    void stamp() const {
        forEachWindow([&](int, Plane<std::uint16_t> in, Plane<std::uint16_t> out) {
            for (int row = 0; row < kWindowSize; ++row) {
                for (int column = 0; column < kWindowSize; ++column) {
                    if (pattern_(row, column) != 0) {
                        in(row, column) = 0;
                        out(row, column) = 0;
                    }
                }
            }
        });
    }

    void repair(const RepairSettings& settings) const {
        forEachWindow([&](int phase, Plane<std::uint16_t> in, Plane<std::uint16_t> out) {
            // The window is built from the input plane, but its result goes to both, so that later
            // windows find the repaired samples where they overlap this one.
            quarnix::ClusterWindow window(in, phase, pattern_);
            // If nothing was repaired, nothing is written back and the stamped zeros stay.
            if (window.repair(settings)) {
                window.writeBack(in, settings);
                window.writeBack(out, settings);
            }
        });
    }

private:
    template <typename Visit>
    void forEachWindow(Visit visit) const {
        for (std::int64_t top = down_.start; top < down_.end; top += down_.step) {
            for (std::int64_t left = across_.start; left < across_.end; left += across_.step) {
                const auto y = static_cast<int>(top);
                const auto x = static_cast<int>(left);
                // The test modes take every frame to be of colour order 0.
                visit(quarnix::colourChannel(y, x, 0), in_.window(y, x, kWindowSize, kWindowSize),
                      out_.window(y, x, kWindowSize, kWindowSize));
            }
        }
    }

    Plane<std::uint16_t> in_;
    Plane<std::uint16_t> out_;
    WindowCells pattern_;
    StampAxis across_;
    StampAxis down_;
};

// The file holds a number for each cell, row by row. Cells past the last readable one are 0.
std::optional<WindowCells> readPattern(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    WindowCells pattern;
    int number = 0;
    // Stops at the first thing that is not a number: "1 0 x 1" sets two cells. An empty file gives
    // a pattern that stamps nothing.
    for (int cell = 0; cell < kWindowSize * kWindowSize && std::fscanf(file, "%d", &number) == 1; ++cell) {
        pattern(cell / kWindowSize, cell % kWindowSize) = static_cast<float>(number);
    }
    std::fclose(file);
    return pattern;
}

// One whole 4x4 unit of the mosaic.
WindowCells builtInPattern() {
    WindowCells pattern;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            pattern(quarnix::kWindowCentre + row, quarnix::kWindowCentre + column) = 1;
        }
    }
    return pattern;
}

StampAxis builtInAxis(int planeSize) {
    // Starts stay odd and alternate between 1 and 3 modulo 4, so the windows of a large enough
    // plane meet all four colour channels: (1, 1) is 0, (1, 259) is 1, (259, 1) is 2 and (259,
    // 259) is 3. A size of 1000 gives the starts 1, 259, 517 and 775.
    return {.start = 1, .step = 258, .end = std::int64_t{planeSize} - 47};
}

constexpr RepairSettings kBuiltInSettings = {
    .ratios = {1.78125F, 1.48828125F}, .runMode = 0, .lowThreshold = 100, .lowLift = 4};

}  // namespace

void StaticCorrector::Run_Slim_uBPC_quarn_cluster_static_sim(std::uint16_t* in, std::uint16_t* out,
                                                             std::uint8_t* /*unused*/) {
    // The whole stride counts as the width. Each window ends inside the plane, as its start is
    // less than the size minus kWindowSize.
    const StampAxis across = {regs.sim_start_x, regs.sim_step_x, std::int64_t{image.stride} - kWindowSize};
    const StampAxis down = {regs.sim_start_y, regs.sim_step_y, std::int64_t{image.rows} - kWindowSize};
    if (!across.isWellFormed() || !down.isWellFormed()) {
        return;
    }
    // The path may fill its field to the end without a terminator, hence the bounded length.
    const auto pattern =
        readPattern({regs.sim_pattern_path, strnlen(regs.sim_pattern_path, sizeof regs.sim_pattern_path)});
    if (!pattern) {
        return;
    }

    const Simulation simulation({in, image.stride, image.rows}, {out, image.stride, image.rows}, *pattern,
                                across, down);
    simulation.stamp();
    // The stamps are left unrepaired if a window could begin on an even row or column, or if the
    // registers ask for it.
    if (across.isAlwaysOdd() && down.isAlwaysOdd() && regs.sim_skip_correction == 0) {
        simulation.repair(
            {.ratios = regs.sim_use_gains != 0 ? quarnix::gainRatiosOf(regs) : quarnix::GainRatios{},
             .runMode = regs.sim_mode64 != 0 ? 64 : 0,
             .lowThreshold = regs.cluster_low_threshold,
             .lowLift = regs.cluster_low_lift});
    }
}

void StaticCorrector::Run_Slim_uBPC_quarn_cluster_static_base(std::uint16_t* in, std::uint16_t* out,
                                                              std::uint8_t* /*unused*/) {
    // Pattern, axes and settings are fixed here and do not come from the registers. A start of 1
    // with a step of 258 is always odd, so the repair needs no check.
    const Simulation simulation({in, image.stride, image.rows}, {out, image.stride, image.rows},
                                builtInPattern(), builtInAxis(image.stride), builtInAxis(image.rows));
    simulation.stamp();
    simulation.repair(kBuiltInSettings);
}
