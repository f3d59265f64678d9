// The phase-detection (AF) pixels of a sensor, planted into its frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quarnix/tuning.h"
#include "testkit/image.h"
#include "testkit/scene.h"

namespace quarnix::testkit {

// Where the frame's first pixel lies on the sensor.
struct CropStart {
    int x = 0;
    int y = 0;
};

struct AfPixel {
    int y;
    int x;
    std::size_t gainIndex;  // into the gain maps
};

// The pixels of every entry of the tuning's grid that lies wholly in the frame, flipped as `order` implies.
std::vector<AfPixel> afPixels(const Port_params& tuning, int width, int height, int order,
                              CropStart crop = {});

// Maps for the tuning's grid, with gains from 1.5 to 2.5 that change from block to block and from map to map.
std::vector<std::uint16_t> afGainMaps(const Port_params& tuning);

// Makes the AF pixels of a frame of `scene` see green, as much darker as their gains will restore. Add noise
// afterwards.
void plantAfPixels(Image& frame, const Scene& scene, const Port_params& tuning, int order,
                   std::span<const std::uint16_t> gainMaps, CropStart crop = {});

}  // namespace quarnix::testkit
