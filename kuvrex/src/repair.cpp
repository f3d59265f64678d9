#include "repair.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <utility>

#include "covariance.h"

namespace kuvrex {
namespace {

// Defective cells within a square of this side share one edge direction and one linear system.
constexpr int kPatchSide = 4;

// The healthy cells that a patch is estimated from. The time grows with the cube of their number.
constexpr int kSupport = 80;

// Columns eliminated together, as many as stay in vector registers.
constexpr int kBlock = 16;
static_assert(kSupport % kBlock == 0);

using Cells = std::span<Cell*>;
using ColourMeans = std::array<float, kColours>;
using Vector = std::array<float, kSupport>;
using Matrix = std::array<Vector, kSupport>;

// Solves `matrix` * x = `values` in place, for the first `size` rows of a positive definite matrix given by
// its upper triangle. No sum runs across vector lanes, so vectorising changes no result.
void solve(Matrix& matrix, Vector& values, int size) {
    Vector inversePivots;
    for (int row = 0; row < size; ++row) {
        Vector factors;
        for (int above = 0; above < row; ++above) {
            factors[above] = matrix[above][row] * inversePivots[above];
            values[row] -= factors[above] * values[above];
        }
        for (int first = row - row % kBlock; first < size; first += kBlock) {
            std::array<float, kBlock> block;
            std::copy_n(&matrix[row][first], kBlock, block.begin());
            for (int above = 0; above < row; ++above) {
                for (int i = 0; i < kBlock; ++i) {
                    block[i] -= factors[above] * matrix[above][first + i];
                }
            }
            std::ranges::copy(block, &matrix[row][first]);
        }
        inversePivots[row] = 1 / matrix[row][row];
    }
    for (int row = size - 1; row >= 0; --row) {
        values[row] *= inversePivots[row];
        for (int above = 0; above < row; ++above) {
            values[above] -= matrix[above][row] * values[row];
        }
    }
}

std::optional<ColourMeans> colourMeans(Cells healthy, Cells defective) {
    ColourMeans means{};
    std::array<int, kColours> counts{};
    for (const Cell* cell : healthy) {
        means[cell->colour] += cell->tone;
        ++counts[cell->colour];
    }
    if (std::ranges::any_of(defective, [&](const Cell* cell) { return counts[cell->colour] == 0; })) {
        return std::nullopt;
    }
    for (int colour = 0; colour < kColours; ++colour) {
        means[colour] /= std::max(counts[colour], 1);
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

Point centreOf(Cells patch) {
    Point sum{};
    for (const Cell* cell : patch) {
        sum.y += cell->y;
        sum.x += cell->x;
    }
    return {sum.y / patch.size(), sum.x / patch.size()};
}

// Moves the cells nearest to `centre` to the front of `healthy` and returns them. Their order decides how
// sums round, so it is a total one that leaves the standard library no choice.
Cells nearest(Cells healthy, Point centre) {
    const Cells chosen = healthy.first(std::min<std::size_t>(healthy.size(), kSupport));
    std::ranges::nth_element(healthy, chosen.end(), {}, [=](const Cell* cell) {
        return std::pair(squaredDistance(*cell, centre), cell);
    });
    std::ranges::sort(chosen);
    return chosen;
}

void repairPatch(const Window& window, Cells patch, Cells healthy, const ColourMeans& means) {
    const Point centre = centreOf(patch);
    const Covariance covariance(window, centre);
    const Cells support = nearest(healthy, centre);
    const int size = std::ssize(support);

    Matrix matrix{};
    Vector weights;
    for (int i = 0; i < size; ++i) {
        for (int j = i; j < size; ++j) {
            matrix[i][j] = covariance.between(*support[i], *support[j]);
        }
        matrix[i][i] += covariance.noise();
        weights[i] = support[i]->tone - means[support[i]->colour];
    }
    solve(matrix, weights, size);

    for (Cell* cell : patch) {
        float deviation = 0;
        for (int i = 0; i < size; ++i) {
            deviation += weights[i] * covariance.between(*cell, *support[i]);
        }
        cell->tone = means[cell->colour] + deviation;
    }
}

}  // namespace

bool repair(Window& window) {
    // Healthy cells from the front, in the window's order; defective ones from the back.
    std::array<Cell*, kCells> cells;
    int front = 0;
    int back = kCells;
    for (Cell& cell : window) {
        cells[cell.defective ? --back : front++] = &cell;
    }
    const Cells healthy = Cells(cells).first(front);
    Cells pending = Cells(cells).subspan(front);

    const std::optional<ColourMeans> means = colourMeans(healthy, pending);
    if (!means) {
        return false;
    }
    while (!pending.empty()) {
        const Cells patch = nextPatch(pending);
        repairPatch(window, patch, healthy, *means);
        pending = pending.subspan(patch.size());
    }
    return true;
}

}  // namespace kuvrex
