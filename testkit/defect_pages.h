// Builds the defect pages that a sensor would carry for a known set of defects.
#pragma once

#include <cstdint>
#include <vector>

namespace quarnix::testkit {

struct Pixel {
    int y;
    int x;

    bool operator==(const Pixel&) const = default;

    // Reading order.
    bool operator<(const Pixel& other) const { return y != other.y ? y < other.y : x < other.x; }
};

// The pixels of one entry: within one 2x2 group for a single defect, within up to four for a cluster.
using Defect = std::vector<Pixel>;

// The height x width rectangle whose first pixel is (y, x).
Defect rectangle(int y, int x, int height, int width);

// The pages of the single defects, followed by those of the clusters, for a tuning without page offsets.
// Positions are those of a width x height read-out in colour order `order`: of the frame, or for a cropped
// frame of the whole sensor. Throws std::invalid_argument for a defect that no entry can hold.
std::vector<std::uint8_t> defectPages(const std::vector<Defect>& singles, const std::vector<Defect>& clusters,
                                      int width, int height, int order);

}  // namespace quarnix::testkit
