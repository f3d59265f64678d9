/*
 * Marks groups of four pixels as flat in the direction map. A group passes when its green, red and
 * blue samples each stay below the deviation that RunHAL's curves allow at their mean. Other
 * groups keep their codes. CalDir_coarse skips marked groups, so this has to run before it.
 */
#include <algorithm>
#include <cstdlib>

#include "pipeline/taps.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

// Whether the samples stray less from their mean than the curve allows at that level.
bool isFlat(const Neighbourhood<const std::uint16_t>& unit, const Offsets& samples,
            const std::uint16_t* curve) {
    // Both means are cut to integers. Samples 100, 102, 98 and 104 have mean 101 and deviation 8 /
    // 4 = 2, so they are flat if curve[101] is at least 3. A curve value of 0 rejects even
    // identical samples.
    const int mean = sumOf(unit, samples) / samples.size();
    int deviation = 0;
    for (const Offset at : samples) {
        deviation += std::abs(valueAt(unit, at) - mean);
    }
    return std::min(deviation / samples.size(), kMaxSample) < curve[std::min(mean, kMaxSample)];
}

}  // namespace

void Converter::FlatDetection_dev(std::uint8_t* direction_map, std::uint16_t* plane) {
    const Plane codes = paddedPlane(*this, direction_map);
    const Plane samples = paddedPlane<const std::uint16_t>(*this, plane);

    forEachSquare(*this, {.border = 4, .reach = 1}, [&](int y, int x) {
        const Neighbourhood unit = samples.around(y, x);
        for (int group = 0; group < 4; ++group) {
            const FlatTestSamples& test = kFlatTestSamples[group];
            if (isFlat(unit, test.green, Flat_LUT_G) && isFlat(unit, test.red, Flat_LUT_R) &&
                isFlat(unit, test.blue, Flat_LUT_B)) {
                for (int pixel = 0; pixel < 4; ++pixel) {
                    valueAt(codes.around(y, x), groupInUnit(group) + pixelInGroup(pixel)) = DIR_FLAT;
                }
            }
        }
    });
}
