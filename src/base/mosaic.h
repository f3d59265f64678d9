// The Quarnix mosaic: 10-bit samples in a repeating 4x4 unit of four same-colour 2x2 groups.
#pragma once

#include <cstdint>

namespace quarnix {

constexpr int kMaxSample = 1023;

// Samples on every side of the frame in the work plane.
constexpr int kMargin = 16;

// Positions within a plane are 32-bit numbers, in the corrector and in the pipeline.
constexpr std::int64_t kMaxPlaneSamples = INT32_MAX;

// The low ten bits of a plane word. 16-bit input is taken as it comes, so the others may be set.
constexpr int sampleOf(std::uint16_t word) {
    return word & kMaxSample;
}

// 0 is the green beside red, 1 red, 2 blue and 3 the green beside blue, for a colour order of 0 to 3.
constexpr int colourChannel(int y, int x, int order) {
    return ((y & 2) | ((x >> 1) & 1)) ^ order;
}

constexpr bool isGreen(int channel) {
    return channel == 0 || channel == 3;
}

}  // namespace quarnix
