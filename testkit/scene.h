// Synthetic scenes and the frames a sensor would make of them. Integer arithmetic only, so that every
// processor gets the same samples.
#pragma once

#include <cstdint>
#include <functional>

#include "testkit/image.h"

namespace quarnix::testkit {

constexpr int kBlackLevel = 64;

// Linear and white-balanced: grey has equal parts, from 0 for black to kWhite.
struct Colour {
    int red;
    int green;
    int blue;
};
constexpr int kWhite = 1023 - kBlackLevel;

using Scene = std::function<Colour(int y, int x)>;

// A chart of 96x96 tiles: plain colours, ramps, edges at many angles, discs, rings, stripes and texture.
Colour chart(int y, int x);

// What the pixel's own colour filter would read, without noise: darkened by the white balance of
// testkit/tuning.h and lifted by the black level. The channel is 0 or 3 for green, 1 for red, 2 for blue.
std::uint16_t sensorLevel(Colour colour, int channel);

// The noiseless frame behind the 2x2-grouped filter, and behind the Bayer filter that it is remosaiced to.
Image quarnixFrame(const Scene& scene, int width, int height, int order);
Image bayerFrame(const Scene& scene, int width, int height, int order);

// Adds bell-shaped noise whose deviation is `sigmaAtWhite` at white and falls with the light, as shot noise
// does. Samples stay within 1..1023, since 0 marks a known defect.
void addNoise(Image& frame, int sigmaAtWhite, std::uint64_t seed);

// The frame inside a 16-sample margin that mirrors it in colour phase, as in the work plane.
Image withMargins(const Image& frame);

}  // namespace quarnix::testkit
