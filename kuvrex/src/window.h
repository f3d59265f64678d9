// The window as the repair sees it: cells on a scale where the three colours, and their noise, look alike.
#pragma once

#include <array>

namespace kuvrex {

constexpr int kSide = 16;
constexpr int kCells = kSide * kSide;

// Green, red and blue. The two greens count as one.
constexpr int kColours = 3;

struct Cell {
    int y;
    int x;
    int colour;
    bool defective;
    float tone;  // the square root of the white-balanced light; meaningless when defective
};

// Row by row. The whole 2x2 groups start on the odd rows and columns.
using Window = std::array<Cell, kCells>;

// The point where four cells meet, named after the lower right one.
struct Corner {
    int y;
    int x;
};

}  // namespace kuvrex
