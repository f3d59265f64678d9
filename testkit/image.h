// An owning plane of 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarnix::testkit {

// Keeps the samples row by row without gaps, so data() serves code that wants a bare plane: in an
// image 10 wide, (2, 3) is sample 23. Callers keep y and x inside the plane, and samples.size() at
// width * height.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> samples;

    Image() = default;
    Image(int columns, int rows, std::uint16_t fill = 0)
        : width(columns), height(rows), samples(static_cast<std::size_t>(columns) * rows, fill) {}

    std::uint16_t& operator()(int y, int x) { return samples[static_cast<std::size_t>(y) * width + x]; }
    std::uint16_t operator()(int y, int x) const { return samples[static_cast<std::size_t>(y) * width + x]; }

    std::uint16_t* data() { return samples.data(); }
    const std::uint16_t* data() const { return samples.data(); }

    bool operator==(const Image&) const = default;
};

}  // namespace quarnix::testkit
