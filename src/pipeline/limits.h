// The frames that the generated pipelines can take.
#pragma once

namespace quarnix::pipeline {

// The output is computed in tiles of this size, and must hold at least one.
constexpr int kTileWidth = 192;
constexpr int kStripHeight = 56;

// The dither of a wider row would run off the end of h_lfsr.
constexpr int kMaxWidth = 12036;

constexpr bool takesSize(int width, int height) {
    return kTileWidth <= width && width <= kMaxWidth && kStripHeight <= height;
}

constexpr bool takesOrder(int order) {
    return order == 0 || order == 3;
}

}  // namespace quarnix::pipeline
