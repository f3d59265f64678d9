// Gaussian-process interpolation. A cell's deviation from its colour's mean is taken to be the sum of shading
// and texture, which all colours share, a smooth tint of its own colour, and noise.
#pragma once

#include <array>
#include <span>

#include "structure.h"
#include "window.h"

namespace kuvrex {

// The time to fit grows with the cube of the number of samples.
constexpr int kMaxSamples = 80;

struct Sample {
    int y;
    int x;
    int colour;
    float deviation;
};

class Interpolator {
public:
    // Fits `samples`, with covariances stretched along the edge of `structure`.
    Interpolator(std::span<const Sample> samples, StructureTensor structure);

    float deviationAt(int y, int x, int colour) const;

    // The part that all colours share, on the square whose first cell is (top, left).
    Shading shadingAt(int top, int left) const;

private:
    // Positions are y * kPitch + x, so that the difference of two tells both of its components.
    static constexpr int kPitch = 2 * kSide;
    static constexpr int kOrigin = kSide * kPitch;

    void tabulateCovariances(StructureTensor structure);
    float covariance(int position, int colour, int sample) const;

    int size_;
    std::array<int, kMaxSamples> positions_;
    std::array<int, kMaxSamples> colours_;
    std::array<float, kMaxSamples> weights_;
    // Across colours and within one, at kOrigin plus the difference of the positions.
    std::array<std::array<float, 2 * kOrigin>, 2> covariances_;
};

}  // namespace kuvrex
