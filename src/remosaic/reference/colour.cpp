/*
 * Turns the green estimate and the colour differences into the output frame. Interpolation_UV
 * first fills the gaps in the red and blue difference planes, because the output needs red and
 * blue at places where the input had another colour. EstRGB then starts from green at each pixel
 * and, at red and blue sites, adds the weighted difference and takes the white balance gain back
 * out. The planes it reads are padded, while the output has no margin.
 */
#include <algorithm>
#include <array>

#include "pipeline/taps.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

// Completes the differences that are known at the samples of one group of every unit.
void interpolateDifferences(const Converter& converter, Plane<std::int16_t> differences, int group) {
    const Offset known = Offset{converter.m_col_start, converter.m_row_start} + groupInUnit(group);

    forEachSquare(converter, {.border = 6, .reach = 2}, [&](int top, int left) {
        for (int y = top; y < top + 4; ++y) {
            for (int x = left; x < left + 4; ++x) {
                const Taps taps = colourDifferenceTaps(Offset{x, y} - known);
                // Empty taps mean there is nothing to interpolate, and the stored difference
                // stays. The plane is updated in place, so taps must reach known samples alone, or
                // results would depend on the visiting order.
                if (isColourSite(converter, y, x) && taps.size() > 0) {
                    // Adding 2 rounds the quarter to the nearest integer, halves upwards: 10 gives
                    // 3 and -10 gives -2.
                    differences(y, x) = wrap16((weightedSum(differences.around(y, x), taps) + 2) >> 2);
                }
            }
        }
    });
}

// kColourSites for the colour orders 1 and 2, whose output has green where x + y is odd.
constexpr std::array<ColourSite, 8> kShiftedColourSites = {{
    {{0, 0}, A0, B3},
    {{2, 0}, A1, B2},
    {{1, 1}, A1, A2},
    {{3, 1}, A0, A3},
    {{0, 2}, A3, B0},
    {{2, 2}, A2, B1},
    {{1, 3}, A2, A1},
    {{3, 3}, A3, A0},
}};

// Null where the output is green. An unknown order counts as 3.
const ColourSite* colourSiteAt(int y, int x, int order) {
    for (const ColourSite& site : order == 1 || order == 2 ? kShiftedColourSites : kColourSites) {
        if (site.at == Offset{x % 4, y % 4}) {
            return &site;
        }
    }
    return nullptr;
}

// Orders 0 and 1 have red in even rows, the others in odd rows.
constexpr bool isRedRow(int y, int order) {
    return (y % 2 == 0) == (order == 0 || order == 1);
}

}  // namespace

void Converter::Interpolation_UV(std::int16_t* diff_u, std::int16_t* diff_v) {
    interpolateDifferences(*this, paddedPlane(*this, diff_u), kRedGroup);
    interpolateDifferences(*this, paddedPlane(*this, diff_v), kBlueGroup);
}

void Converter::EstRGB(std::uint16_t* out, std::int16_t* green, std::int16_t* diff_u, std::int16_t* diff_v,
                       std::int16_t* /*spare*/, std::int16_t* weight) {
    if (m_width < 1 || m_height < 1) {
        return;
    }
    const auto frameOf = [this](const std::int16_t* plane) {
        // Cuts off the margin, so that (0, 0) is the frame's first pixel in each input plane as it
        // is in the output.
        return paddedPlane(*this, plane).window(m_margin, m_margin, m_width, m_height);
    };
    const Plane result(out, m_width, m_height);
    const Plane greens = frameOf(green);
    const Plane weights = frameOf(weight);

    for (int y = 0; y < m_height; ++y) {
        const bool red = isRedRow(y, m_pix_order);
        // Besides green, an output row holds either red or blue, so one difference plane and one
        // inverse gain serve the whole row.
        const Plane differences = frameOf(red ? diff_u : diff_v);
        const int inverseGain = red ? t_iwb_r : t_iwb_b;
        const DitherRun a(DitherStream::kColour1, y);
        const DitherRun b(DitherStream::kColour2, y);

        for (int x = 0; x < m_width; ++x) {
            const auto dither = [&, unit = x / 4 * 4](ColourDither which) {
                // The site names an entry among the four of its unit. At x = 6 the unit starts at
                // 4, so A2 reads a[6] and B1 reads b[5].
                return which < B0 ? a[unit + which - A0] : b[unit + which - B0];
            };
            int level = greens(y, x);
            if (const ColourSite* site = colourSiteAt(y, x, m_pix_order)) {
                // The difference is added while the level is still white balanced, so the inverse
                // gain must come second. Green skips both steps, and the pedestal is added
                // afterwards so that it isn't scaled.
                level += scaleDithered(differences(y, x), weights(y, x), dither(site->ofDifference));
                level = scaleDithered(level, inverseGain, dither(site->ofGain));
            }
            // Raised to 0 first, so that a bound below 0 wins.
            result(y, x) = low16(std::min(std::max(wrappingAdd(t_pedestal_out, level), 0), m_out_clamp_max));
        }
    }
}
