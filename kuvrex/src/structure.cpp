/*
 * Measures how strongly and in which direction tones change, as averaged products of gradients
 * over 2x2 squares. One path reads the window's own groups, weighted by distance; the other reads
 * a colourless shading square, where each square counts the same. Both end in the same four-tone
 * tensor.
 */
#include "structure.h"

#include "base/plane.h"

namespace kuvrex {
namespace {

// At this squared distance a group's weight has fallen to a sixteenth.
constexpr float kGroupReach = 80;

// The tensor of four tones, `a` and `b` above `c` and `d`.
StructureTensor structureOfSquare(float a, float b, float c, float d) {
    // A vertical edge with tones 0, 10 above 0, 10 gives gy = 0 and gx = 20, so only xx = 400
    // remains.
    const float gy = (c + d) - (a + b);
    const float gx = (b + d) - (a + c);
    return {gy * gy, gy * gx, gx * gx};
}

}  // namespace

StructureTensor structureOfGroups(const Window& window, Corner centre) {
    const quarnix::Plane<const Cell> cells(window.data(), kSide, kSide);
    StructureTensor sum;
    float weights = 0;
    for (int y = 2; y < kSide; y += 2) {
        for (int x = 2; x < kSide; x += 2) {
            const auto p = cells.around(y - 1, x - 1);
            if (p(0, 0).defective || p(0, 1).defective || p(1, 0).defective || p(1, 1).defective) {
                continue;
            }
            const int dy = y - centre.y;
            const int dx = x - centre.x;
            const float far = 1 + (dy * dy + dx * dx) / kGroupReach;
            const float weight = 1 / (far * far * far * far);
            sum = sum + structureOfSquare(p(0, 0).tone, p(0, 1).tone, p(1, 0).tone, p(1, 1).tone) * weight;
            weights += weight;
        }
    }
    // With no whole healthy group the weights sum to 0; the zero tensor is returned rather than
    // divided by 0.
    return weights > 0 ? sum * (1 / weights) : sum;
}

StructureTensor structureOfShading(const Shading& shading) {
    constexpr int kSquares = kShadingSide - 1;
    StructureTensor sum;
    for (int y = 0; y < kSquares; ++y) {
        for (int x = 0; x < kSquares; ++x) {
            sum = sum + structureOfSquare(shading[y][x], shading[y][x + 1], shading[y + 1][x],
                                          shading[y + 1][x + 1]);
        }
    }
    return sum * (1.0F / (kSquares * kSquares));
}

}  // namespace kuvrex
