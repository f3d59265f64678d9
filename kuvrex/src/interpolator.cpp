#include "interpolator.h"

#include <algorithm>
#include <cmath>

namespace kuvrex {
namespace {

// One term of the covariance: its share, and how fast it falls with the squared distance.
struct Term {
    float variance;
    float decay;
};

// These constants were fitted to photographs, with and without sensor noise.
constexpr Term kShading = {1.0F, 0.2F};    // common to all colours, stretched along the edge
constexpr Term kTexture = {0.075F, 0.7F};  // common to all colours, the same in every direction
constexpr Term kTint = {2.9F, 0.0175F};    // a colour's own, stretched along the edge
constexpr float kNoiseEnergy = 0.11F;      // the gradient energy at which noise is as strong as shading
constexpr float kFlatEnergy = 0.02F;       // credited even to a perfectly flat window

// These two keep the system well conditioned in single precision, even on a perfect edge.
constexpr float kLeastNoise = 0.008F;
constexpr float kLeastRoundness = 0.001F;

// Columns eliminated together, as many as stay in vector registers.
constexpr int kBlock = 16;
static_assert(kMaxSamples % kBlock == 0);

using Vector = std::array<float, kMaxSamples>;
using Matrix = std::array<Vector, kMaxSamples>;

// Both shapes are positive definite and need only exactly rounded operations, so every processor agrees.
float inverseMultiquadric(Term term, float squaredStep) {
    return term.variance / std::sqrt(1 + term.decay * squaredStep);
}

float inverseQuadratic(Term term, float squaredStep) {
    return term.variance / (1 + term.decay * squaredStep);
}

// The tensor at determinant 1: as a metric it lengthens steps across the edge and shortens those along it.
StructureTensor edgeMetric(StructureTensor structure) {
    const float roundness = kLeastRoundness * (structure.energy() + kFlatEnergy);
    const StructureTensor t = structure + StructureTensor{roundness, 0, roundness};
    return t * (1 / std::sqrt(t.yy * t.xx - t.xy * t.xy));
}

// The flatter the window, the more of its variation is noise, to be averaged rather than followed.
float noiseVariance(StructureTensor structure) {
    return kLeastNoise + kNoiseEnergy / (structure.energy() + kFlatEnergy);
}

// Solves `matrix` * x = `values` in place, for the first `size` rows of a positive definite matrix given by
// its upper triangle. No sum runs across vector lanes, so vectorising changes no result.
void solve(Matrix& matrix, Vector& values, int size) {
    Vector inversePivots;
    for (int row = 0; row < size; ++row) {
        Vector factors;
        float known = 0;
        for (int above = 0; above < row; ++above) {
            factors[above] = matrix[above][row] * inversePivots[above];
            known += factors[above] * values[above];
        }
        values[row] -= known;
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

}  // namespace

Interpolator::Interpolator(std::span<const Sample> samples, StructureTensor structure)
    : size_(std::ssize(samples)) {
    tabulateCovariances(structure);
    for (int i = 0; i < size_; ++i) {
        positions_[i] = samples[i].y * kPitch + samples[i].x;
        colours_[i] = samples[i].colour;
        weights_[i] = samples[i].deviation;
    }
    Matrix matrix;
    for (int i = 0; i < size_; ++i) {
        matrix[i].fill(0);
        for (int j = i; j < size_; ++j) {
            matrix[i][j] = covariance(positions_[i], colours_[i], j);
        }
        matrix[i][i] += noiseVariance(structure);
    }
    solve(matrix, weights_, size_);
}

float Interpolator::deviationAt(int y, int x, int colour) const {
    float sum = 0;
    for (int i = 0; i < size_; ++i) {
        sum += weights_[i] * covariance(y * kPitch + x, colour, i);
    }
    return sum;
}

Shading Interpolator::shadingAt(int top, int left) const {
    Shading shading;
    for (int y = 0; y < kShadingSide; ++y) {
        std::array<float, kShadingSide> row{};
        for (int i = 0; i < size_; ++i) {
            const float* shared = &covariances_[0][kOrigin + (top + y) * kPitch + left - positions_[i]];
            for (int x = 0; x < kShadingSide; ++x) {
                row[x] += weights_[i] * shared[x];
            }
        }
        shading[y] = row;
    }
    return shading;
}

void Interpolator::tabulateCovariances(StructureTensor structure) {
    const StructureTensor metric = edgeMetric(structure);
    for (int offset = 0; offset < kOrigin; ++offset) {
        const int dy = (offset + kSide) / kPitch;
        const int dx = offset - dy * kPitch;
        const float stretched = metric.yy * (dy * dy) + metric.xy * (2 * dy * dx) + metric.xx * (dx * dx);
        const float shared =
            inverseMultiquadric(kShading, stretched) + inverseQuadratic(kTexture, dy * dy + dx * dx);
        covariances_[0][kOrigin + offset] = shared;
        covariances_[1][kOrigin + offset] = shared + inverseMultiquadric(kTint, stretched);
    }
    for (auto& table : covariances_) {
        std::reverse_copy(table.begin() + kOrigin + 1, table.end(), table.begin() + 1);
    }
}

float Interpolator::covariance(int position, int colour, int sample) const {
    return covariances_[colour == colours_[sample]][kOrigin + position - positions_[sample]];
}

}  // namespace kuvrex
