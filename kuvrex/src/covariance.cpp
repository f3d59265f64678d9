#include "covariance.h"

#include <cmath>

namespace kuvrex {
namespace {

// One term of the covariance: its share, and how fast it falls with the squared distance.
struct Term {
    float variance;
    float decay;
};

// These constants were fitted to photographs, with and without sensor noise.
constexpr Term kShading = {1.0F, 0.155F};  // common to all colours, stretched along the edge
constexpr Term kTexture = {0.06F, 0.75F};  // common to all colours, the same in every direction
constexpr Term kTint = {1.5F, 0.0175F};    // a colour's own, stretched along the edge
constexpr float kGradientReach = 60.0F;    // a squared distance
constexpr float kNoiseEnergy = 0.15F;
constexpr float kFlatEnergy = 0.03F;

// These two keep the system well conditioned in single precision, even on a perfect edge.
constexpr float kLeastNoise = 0.002F;
constexpr float kLeastRoundness = 0.001F;

// The mean outer product of the gradients.
struct StructureTensor {
    float yy = 0;
    float xy = 0;
    float xx = 0;
};

// Only differences inside a whole 2x2 group are free of colour, so the gradients are taken there.
StructureTensor structureAround(const Window& window, Point centre) {
    StructureTensor sum;
    float weights = 0;
    for (int y = 1; y + 1 < kSide; y += 2) {
        for (int x = 1; x + 1 < kSide; x += 2) {
            const Cell& a = window[y * kSide + x];
            const Cell& b = window[y * kSide + x + 1];
            const Cell& c = window[(y + 1) * kSide + x];
            const Cell& d = window[(y + 1) * kSide + x + 1];
            if (a.defective || b.defective || c.defective || d.defective) {
                continue;
            }
            const float gy = (c.tone + d.tone) - (a.tone + b.tone);
            const float gx = (b.tone + d.tone) - (a.tone + c.tone);
            const float far = 1 + squaredDistance(a, {centre.y - 0.5F, centre.x - 0.5F}) / kGradientReach;
            const float weight = 1 / (far * far * far * far);
            sum.yy += weight * gy * gy;
            sum.xy += weight * gy * gx;
            sum.xx += weight * gx * gx;
            weights += weight;
        }
    }
    return weights > 0 ? StructureTensor{sum.yy / weights, sum.xy / weights, sum.xx / weights} : sum;
}

// The tensor at determinant 1: as a metric it lengthens steps across the edge and shortens those along it.
StructureTensor edgeMetric(StructureTensor tensor) {
    const float round = kLeastRoundness * (tensor.yy + tensor.xx + kFlatEnergy);
    const float yy = tensor.yy + round;
    const float xx = tensor.xx + round;
    const float scale = 1 / std::sqrt(yy * xx - tensor.xy * tensor.xy);
    return {yy * scale, tensor.xy * scale, xx * scale};
}

// Both shapes are positive definite and need only exactly rounded operations, so every processor agrees.
float inverseMultiquadric(Term term, float squaredStep) {
    return term.variance / std::sqrt(1 + term.decay * squaredStep);
}

float inverseQuadratic(Term term, float squaredStep) {
    return term.variance / (1 + term.decay * squaredStep);
}

}  // namespace

Covariance::Covariance(const Window& window, Point centre) {
    const StructureTensor structure = structureAround(window, centre);

    // The flatter the window, the more of its variation is noise, to be averaged rather than followed.
    noise_ = kLeastNoise + kNoiseEnergy / (structure.yy + structure.xx + kFlatEnergy);

    const StructureTensor metric = edgeMetric(structure);
    for (int index = 0; index < std::ssize(table_); ++index) {
        const int dy = (index + kSide) / kPitch;
        const int dx = index - indexOf(dy, 0);
        const float stretched = metric.yy * (dy * dy) + metric.xy * (2 * dy * dx) + metric.xx * (dx * dx);
        const float common =
            inverseMultiquadric(kShading, stretched) + inverseQuadratic(kTexture, dy * dy + dx * dx);
        table_[index] = {common, common + inverseMultiquadric(kTint, stretched)};
    }
}

}  // namespace kuvrex
