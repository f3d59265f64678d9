/*
 * Derives a weight for the colour differences at each red or blue site, then smooths it. GetDesatW
 * looks up local detail in one table and the larger colour difference in the other, and adds the
 * two results. boxfilter averages these weights, so it must run second and write to a different
 * plane. RunHAL has to fill both tables beforehand.
 */
#include <algorithm>
#include <cstdlib>

#include "pipeline/taps.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

template <typename Visit>
void forEachColourSite(const Converter& converter, int border, Visit visit) {
    const int top = converter.m_row_start + border;
    const int left = converter.m_col_start + border;
    for (int y = top; y < converter.m_pad_height - top; ++y) {
        for (int x = left; x < converter.m_pad_width - left; ++x) {
            if (isColourSite(converter, y, x)) {
                visit(y, x);
            }
        }
    }
}

}  // namespace

void Converter::GetDesatW(std::int16_t* weight, std::int16_t* diff1, std::int16_t* diff2,
                          std::int16_t* green) {
    const Plane weights = paddedPlane(*this, weight);
    const Plane first = paddedPlane(*this, diff1);
    const Plane second = paddedPlane(*this, diff2);
    const Plane greens = paddedPlane(*this, green);

    forEachColourSite(*this, 8, [&](int y, int x) {
        // Narrowed before the magnitude is taken, so that no index is negative.
        const int detail =
            std::abs(wrap16(sumOf(greens.around(y, x), kDetailNeighbours) - 16 * greens(y, x)));
        const int colour = std::max(std::abs(first(y, x)), std::abs(second(y, x)));
        const int sum =
            DesatW1_LUT[std::min(detail, m_clamp_max)] + DesatW2_LUT[std::min(colour, m_clamp_max)];
        // The sum of two table entries can exceed full weight, so it is capped one above the
        // largest sample.
        weights(y, x) = wrap16(std::min(sum, m_clamp_max + 1));
    });
}

void Converter::boxfilter(std::int16_t* smoothed, std::int16_t* weight) {
    const Plane result = paddedPlane(*this, smoothed);
    const Plane weights = paddedPlane(*this, weight);

    // The border is 2 wider than in GetDesatW, which leaves freshly computed weights around the
    // outermost sites. Nine weights of 1024 give 9216 * 7 / 64 = 1008, so even areas lose a
    // little.
    forEachColourSite(*this, 10, [&](int y, int x) {
        // 7/64 stands in for 1/9.
        result(y, x) = wrap16((sumOf(weights.around(y, x), kWeightDiamond) * 7) >> 6);
    });
}
