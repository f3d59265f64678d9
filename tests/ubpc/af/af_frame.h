// One frame with everything the AF phase needs to correct it.
#pragma once

#include <cstdint>
#include <vector>

#include "quarnix/records.h"
#include "quarnix/tuning.h"
#include "testkit/af_pixels.h"
#include "testkit/image.h"
#include "ubpc/corrector.h"

namespace quarnix::test {

struct AfFrame {
    // Under the working tuning, and not yet exposed.
    AfFrame(int width, int height, int order = 0);

    void crop(testkit::CropStart start);
    void setPattern(const std::vector<AfPatternEntry>& entries);

    // Fills the gain maps and the plane, AF pixels included, for the tuning as it now stands.
    void expose(const testkit::Scene& scene, int noise = 0);

    // In image coordinates.
    std::uint16_t& at(int y, int x) { return plane(y + kMargin, x + kMargin); }
    std::vector<testkit::AfPixel> afPixels() const;

    void configure(CSW_UBPC_QUARN_V2P1A& corrector) const;
    bool correct();

    Run4pixelproc_input settings{};
    Port_params tuning;
    std::vector<std::uint16_t> gainMaps;
    testkit::Image plane;
};

// Any grid, colour order and mix of enables, on a scene with dead, clipped and over-wide samples.
AfFrame randomFrame(std::uint64_t seed);

}  // namespace quarnix::test
