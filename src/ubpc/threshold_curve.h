// The five-knot curve by which every threshold of the corrector follows the brightness.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/fixed_point.h"
#include "base/mosaic.h"

namespace quarnix {

constexpr int kCurveSegments = 4;
constexpr int kCurveSegmentShift = 8;

// The values at the levels 0, 256, 512, 768 and 1024.
using CurveKnots = std::int32_t[kCurveSegments + 1];

// One segment as a straight line over the level, scaled by 256.
struct CurveLine {
    std::int32_t slope;
    std::int32_t intercept;

    constexpr std::int32_t at(int level) const { return wrappingAdd(wrappingMul(slope, level), intercept); }
};

// Levels outside 0..1023 extend the outer segments.
constexpr int curveSegment(int level) {
    return std::clamp(level >> kCurveSegmentShift, 0, kCurveSegments - 1);
}

constexpr CurveLine curveLine(const CurveKnots& knots, int segment) {
    const std::int32_t slope = wrappingSub(knots[segment + 1], knots[segment]);
    return {slope, wrap32((knots[segment] - std::int64_t{segment} * slope) << kCurveSegmentShift)};
}

// The curve at `level`, times 256 and unclamped.
constexpr std::int32_t scaledCurveAt(const CurveKnots& knots, int level) {
    return curveLine(knots, curveSegment(level)).at(level);
}

// The curve at `level`, rounded down and held to the sample range.
constexpr int thresholdAt(const CurveKnots& knots, int level) {
    return std::clamp(scaledCurveAt(knots, level) >> kCurveSegmentShift, 0, kMaxSample);
}

}  // namespace quarnix
