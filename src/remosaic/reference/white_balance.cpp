/*
 * Takes the input pedestal off every sample of the visited 4x4 squares, then scales the red and
 * blue ones with a dithered rounding.
 */
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

void Converter::WBGainProc(std::int16_t* plane) {
    constexpr Walk kWalk = {.border = 0, .reach = 0};
    const Plane samples = paddedPlane(*this, plane);

    forEachSquare(*this, kWalk, [&](int y, int x) {
        const DitherRun dither(DitherStream::kWhiteBalance, y);
        for (int group = 0; group < 4; ++group) {
            for (int pixel = 0; pixel < 4; ++pixel) {
                std::int16_t& sample =
                    valueAt(samples.around(y, x), groupInUnit(group) + pixelInGroup(pixel));
                int level = wrappingSub(sample, t_pedestal_in);
                if (!isGreen(group)) {
                    // A factor of 1024 is 1.0. The dither follows the pixel's number in its group,
                    // not its own column, so both colour groups of a square use the states at x to
                    // x + 3.
                    level = scaleDithered(level, group == kRedGroup ? m_wb_r : m_wb_b, dither[x + pixel]);
                }
                sample = wrap16(level);
            }
        }
    });
    m_lfsr_state = stateAfterWalk(*this, kWalk, DitherStream::kWhiteBalance);
}
