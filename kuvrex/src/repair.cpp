#include "repair.h"

#include <algorithm>
#include <optional>
#include <span>
#include <tuple>

#include "base/plane.h"
#include "interpolator.h"
#include "structure.h"

namespace kuvrex {
namespace {

// Defective cells within a square of this side share one edge direction and one fit.
constexpr int kPatchSide = 4;

// A larger patch has a longer rim, and takes more samples to surround.
constexpr int samplesFor(int patchCells) {
    return 48 + 2 * patchCells;
}
static_assert(samplesFor(kPatchSide * kPatchSide) <= kMaxSamples);

// The draft's share of the samples, and its say in the edge's direction.
constexpr int kDraftPercent = 60;
constexpr float kDraftSay = 0.85F;

using Cells = std::span<Cell*>;
using ColourMeans = std::array<float, kColours>;

// From a corner's own cell to another cell.
struct Step {
    int dy;
    int dx;
};

// The steps that reach the whole window from any corner, nearest cell first. The samples' order decides how
// sums round, so no tie is left to the standard library.
const auto kStepsOutward = [] {
    std::array<Step, 4 * kCells> steps;
    for (int i = 0; i < std::ssize(steps); ++i) {
        steps[i] = {i / (2 * kSide) - kSide, i % (2 * kSide) - kSide};
    }
    std::ranges::sort(steps, {}, [](Step step) {
        const int y = 2 * step.dy + 1;
        const int x = 2 * step.dx + 1;
        return std::tuple(y * y + x * x, y, x);
    });
    return steps;
}();

std::optional<ColourMeans> colourMeans(const Window& window) {
    ColourMeans means{};
    std::array<int, kColours> counts{};
    for (const Cell& cell : window) {
        if (!cell.defective) {
            means[cell.colour] += cell.tone;
            ++counts[cell.colour];
        }
    }
    for (int colour = 0; colour < kColours; ++colour) {
        if (counts[colour] == 0) {
            return std::nullopt;
        }
        means[colour] /= counts[colour];
    }
    return means;
}

// Moves one patch to the front of `pending` and returns it: the leftmost cells of the topmost rows.
Cells nextPatch(Cells pending) {
    const int bottom = std::ranges::min(pending, {}, &Cell::y)->y + kPatchSide;
    const Cells band(pending.begin(), std::partition(pending.begin(), pending.end(),
                                                     [=](const Cell* cell) { return cell->y < bottom; }));
    const int right = std::ranges::min(band, {}, &Cell::x)->x + kPatchSide;
    return {band.begin(),
            std::partition(band.begin(), band.end(), [=](const Cell* cell) { return cell->x < right; })};
}

Corner centreOf(Cells patch) {
    Corner sum{};
    for (const Cell* cell : patch) {
        sum.y += cell->y;
        sum.x += cell->x;
    }
    const int count = std::ssize(patch);
    return {sum.y / count + 1, sum.x / count + 1};
}

// Fills `samples` with the healthy cells around `centre`, nearest first, and returns as many as there are.
std::span<Sample> gather(const Window& window, Corner centre, const ColourMeans& means,
                         std::span<Sample> samples) {
    const quarnix::Plane<const Cell> cells(window.data(), kSide, kSide);
    int count = 0;
    for (const Step step : kStepsOutward) {
        const int y = centre.y + step.dy;
        const int x = centre.x + step.dx;
        if (cells.contains(y, x) && !cells(y, x).defective) {
            const Cell& cell = cells(y, x);
            samples[count++] = {y, x, cell.colour, cell.tone - means[cell.colour]};
            if (count == std::ssize(samples)) {
                break;
            }
        }
    }
    return samples.first(count);
}

// The groups show the edge only beside the patch, and at every other cell. A draft draws it right through.
StructureTensor structureAround(const Window& window, Corner centre, std::span<const Sample> samples) {
    const StructureTensor rough = structureOfGroups(window, centre);
    const Interpolator draft(samples.first(samples.size() * kDraftPercent / 100), rough);
    const auto start = [](int middle) {
        return std::clamp(middle - kShadingSide / 2, 0, kSide - kShadingSide);
    };
    const StructureTensor drawn = structureOfShading(draft.shadingAt(start(centre.y), start(centre.x)));
    return drawn * kDraftSay + rough * (1 - kDraftSay);
}

void repairPatch(const Window& window, Cells patch, const ColourMeans& means) {
    const Corner centre = centreOf(patch);
    std::array<Sample, kMaxSamples> storage;
    const std::span<const Sample> samples =
        gather(window, centre, means, std::span(storage).first(samplesFor(patch.size())));
    const Interpolator interpolator(samples, structureAround(window, centre, samples));
    for (Cell* cell : patch) {
        cell->tone = means[cell->colour] + interpolator.deviationAt(cell->y, cell->x, cell->colour);
    }
}

}  // namespace

bool repair(Window& window) {
    const std::optional<ColourMeans> means = colourMeans(window);
    if (!means) {
        return false;
    }
    std::array<Cell*, kCells> defects;
    int count = 0;
    for (Cell& cell : window) {
        if (cell.defective) {
            defects[count++] = &cell;
        }
    }
    for (Cells pending = Cells(defects).first(count); !pending.empty();) {
        const Cells patch = nextPatch(pending);
        repairPatch(window, patch, *means);
        pending = pending.subspan(patch.size());
    }
    return true;
}

}  // namespace kuvrex
