// How alike two cells are expected to be, judged from the edge that runs past a point of the window.
#pragma once

#include <array>
#include <cstdlib>

#include "window.h"

namespace kuvrex {

class Covariance {
public:
    Covariance(const Window& window, Point centre);

    float between(const Cell& a, const Cell& b) const {
        return table_[std::abs(indexOf(a.y - b.y, a.x - b.x))][a.colour == b.colour];
    }

    // The variance that a sample shares with no other.
    float noise() const { return noise_; }

private:
    // Opposite offsets have opposite indices and the same covariance, so half of them are stored.
    static constexpr int indexOf(int dy, int dx) { return dy * kPitch + dx; }
    static constexpr int kPitch = 2 * kSide;

    std::array<std::array<float, 2>, kSide * kPitch> table_;  // across colours, within a colour
    float noise_;
};

}  // namespace kuvrex
