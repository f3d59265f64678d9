// A simulated camera module's picture of the chart, with all the faults that the library is there to repair.
#pragma once

#include <cstdint>
#include <vector>

#include "quarnix/records.h"
#include "quarnix/tuning.h"
#include "testkit/defect_pages.h"
#include "testkit/image.h"

namespace quarnix::testkit {

struct Shot {
    // With noise, hot pixels, the listed defects and clusters, and the tuning's AF pairs.
    Image mosaic;
    // The frame's settings, for RAW10 in and out. Its pointers are null.
    Run4pixelproc_input settings;
    Port_params tuning;
    std::vector<std::uint8_t> calibration;
    std::vector<std::uint8_t> defectPages;
    std::vector<Defect> clusters;
};

// Defects come in proportion to the area, at least one of each kind: 4000 x 3000 has 720 listed ones, 12
// clusters and 1200 hot pixels. The frame must be at least 64 x 56.
Shot shootChart(int width, int height, int order = 0);

// In decibels, against the 10-bit range.
double psnr(const Image& frame, const Image& truth);

}  // namespace quarnix::testkit
