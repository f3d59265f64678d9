// Sums are shifted as unsigned 32-bit values, which leaves the low 16 bits as an arithmetic shift would.
#include "pipeline/taps.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

// The low bits of the dither replace a rounding constant. With a shift of 2, a sum of 10 gives 2
// for fractions 0 and 1 but 3 for 2 and 3, which averages to the exact 2.5.
std::uint32_t meanOf(const Window& window, const DitheredMean& mean, int dither) {
    const int fraction = dither & ((1 << mean.shift) - 1);
    return static_cast<std::uint32_t>(weightedSum(window, mean.taps) + fraction) >> mean.shift;
}

// A gain of 32 counts as 1. The division is unsigned, so a product of -32 gives 2^27 - 1, whose
// low 16 bits read as -1. The upper bits are meaningless, and callers must narrow the result.
std::uint32_t highPass(const Window& window, const Taps& taps, int gain) {
    return static_cast<std::uint32_t>(wrappingMul(weightedSum(window, taps), gain)) / 32;
}

// A measured green sample is kept unless its group is flat, where a dithered mean replaces it.
int greenAtGreen(const Converter& converter, int pixel, int code, const std::int16_t* centre, int dither) {
    if (code != DIR_FLAT) {
        return low16(*centre);
    }
    return wrap32(meanOf(Window(centre, converter.m_pad_width), kGreenTaps[pixel].flatAtGreen, dither));
}

int greenAtRedOrBlue(const Converter& converter, int pixel, int code, const std::int16_t* centre,
                     int dither) {
    const Window window(centre, converter.m_pad_width);
    const GreenTaps& taps = kGreenTaps[pixel];
    const auto mean = [&](const DitheredMean& of) { return meanOf(window, of, dither); };

    switch (code) {
    case DIR_ANTI_DIAGONAL:
    case DIR_DIAGONAL:
        // Along one diagonal the mean is used as it is. Along the other it gets a high-pass
        // correction scaled by m_GhpfSBg, while the horizontal and vertical cases use m_GhpfHVg.
        if (code == taps.greenDiagonal) {
            return wrap32(mean(taps.alongGreenDiagonal));
        }
        return wrap32(mean(taps.alongOtherDiagonal) + highPass(window, taps.saddle, converter.m_GhpfSBg));
    case DIR_HORIZONTAL:
        return wrap32(mean(taps.horizontal) + highPass(window, taps.horizontalSlope, converter.m_GhpfHVg));
    case DIR_VERTICAL:
        return wrap32(mean(taps.vertical) + highPass(window, taps.verticalSlope, converter.m_GhpfHVg));
    case DIR_FLAT:
        return wrap32(mean(taps.flat));
    default:
        // A code outside the known directions yields a green of 0.
        return 0;
    }
}

}  // namespace

// The eight Case_ members each bind a pixel index, 0 to 3 within a group, to one of the two
// estimators. `centre` must point into a plane of pitch m_pad_width with room around it for the
// taps, and just the low 16 bits of the result count.
int Converter::Case_Green_UL(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtGreen(*this, 0, *code, centre, dither);
}

int Converter::Case_Green_UR(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtGreen(*this, 1, *code, centre, dither);
}

int Converter::Case_Green_DL(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtGreen(*this, 2, *code, centre, dither);
}

int Converter::Case_Green_DR(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtGreen(*this, 3, *code, centre, dither);
}

int Converter::Case_48(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtRedOrBlue(*this, 0, *code, centre, dither);
}

int Converter::Case_59(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtRedOrBlue(*this, 1, *code, centre, dither);
}

int Converter::Case_610(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtRedOrBlue(*this, 2, *code, centre, dither);
}

int Converter::Case_711(std::uint8_t* code, std::int16_t* centre, int dither) {
    return greenAtRedOrBlue(*this, 3, *code, centre, dither);
}

// Fills the green plane and, at red and blue groups, the difference between sample and green. The
// direction codes must be final by now. Interpolation_UV later completes the two difference
// planes.
void Converter::EstGUV_onRB(std::uint8_t* direction_map, std::int16_t* plane, std::int16_t* green,
                            std::int16_t* diff_u, std::int16_t* diff_v) {
    // The loop and the closing state calculation share this walk, so that a changed border or
    // reach affects both alike.
    constexpr Walk kWalk = {.border = 4, .reach = 2};
    const Plane codes = paddedPlane(*this, direction_map);
    const Plane samples = paddedPlane(*this, plane);
    const Plane greens = paddedPlane(*this, green);

    forEachSquare(*this, kWalk, [&](int top, int left) {
        const DitherRun dither(DitherStream::kGreen, top);
        for (int group = 0; group < 4; ++group) {
            // Both estimators have the same signature, so the group alone decides which one runs.
            const auto estimate = isGreen(group) ? greenAtGreen : greenAtRedOrBlue;
            for (int pixel = 0; pixel < 4; ++pixel) {
                const auto [x, y] = Offset{left, top} + groupInUnit(group) + pixelInGroup(pixel);
                // The dither index ignores the group: in a square at left = 8, pixels 0 to 3 of
                // all four groups use entries 8 to 11.
                greens(y, x) =
                    wrap16(estimate(*this, pixel, codes(y, x), &samples(y, x), dither[left + pixel]));
                if (!isGreen(group)) {
                    const Plane differences = paddedPlane(*this, group == kRedGroup ? diff_u : diff_v);
                    // Green is read back after narrowing to 16 bits, so the difference matches the
                    // stored value: a sample of 500 over a green of 480 leaves 20.
                    differences(y, x) = wrap16(samples(y, x) - greens(y, x));
                }
            }
        }
    });
    // Leaves the register state as it stands after the green stream's walk, although each square
    // above derived its dither from its own row.
    m_lfsr_state = stateAfterWalk(*this, kWalk, DitherStream::kGreen);
}
