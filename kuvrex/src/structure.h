// The strength and direction of the edge that runs past a defect.
#pragma once

#include <array>

#include "window.h"

namespace kuvrex {

// A square of tones that has no colour in it.
constexpr int kShadingSide = 8;
using Shading = std::array<std::array<float, kShadingSide>, kShadingSide>;

// The mean outer product of the gradients.
struct StructureTensor {
    float yy = 0;
    float xy = 0;
    float xx = 0;

    StructureTensor operator+(StructureTensor t) const { return {yy + t.yy, xy + t.xy, xx + t.xx}; }
    StructureTensor operator*(float factor) const { return {yy * factor, xy * factor, xx * factor}; }

    float energy() const { return yy + xx; }
};

// From the healthy 2x2 groups, inside which differences are free of colour. Those near `centre` count most.
StructureTensor structureOfGroups(const Window& window, Corner centre);

StructureTensor structureOfShading(const Shading& shading);

}  // namespace kuvrex
