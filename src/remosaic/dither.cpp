/*
 * Builds one full cycle of the shift register at compile time and uses it to jump to a state many
 * steps away by a table lookup. A band's start state comes from its stream's origin: colour
 * streams move a fixed distance per band, while white balance and green take a second,
 * state-dependent jump.
 */
#include "remosaic/dither.h"

#include <array>
#include <cassert>

namespace quarnix {
namespace {

// One period of the register, indexed both ways.
struct Cycle {
    std::array<std::int16_t, kLfsrPeriod> stateAt{};
    std::array<std::int16_t, kLfsrPeriod + 1> positionOf{};
};

// The state is stepped before it is stored, so position 0 holds 294, the successor of 147, and 147
// itself comes last.
constexpr Cycle kCycle = [] {
    Cycle cycle;
    int state = 147;
    for (std::int16_t position = 0; position < kLfsrPeriod; ++position) {
        state = nextLfsrState(state);
        cycle.stateAt[position] = static_cast<std::int16_t>(state);
        cycle.positionOf[state] = position;
    }
    return cycle;
}();

constexpr int kStepsPerBand = 12032;
constexpr int kWhiteBalanceStepsPerBand = 12038;

int advance(int state, std::int64_t steps) {
    return lfsrStateAt(lfsrPositionOf(state) + steps);
}

int evenlySpaced(int origin, int band) {
    return advance(origin, std::int64_t{band} * kStepsPerBand);
}

// An evenly spaced state serves in turn as a number of steps.
int scattered(int origin, std::uint32_t stepsPerBand, int band) {
    // The product wraps at 32 bits, and 2^32 is no multiple of 1023, so a wider type would change
    // the start states of very high bands. Band 0 of the green stream takes 1 step from 171 to
    // 342, then starts 342 steps past 171.
    const std::uint32_t steps = static_cast<std::uint32_t>(band) * stepsPerBand;
    return advance(origin, advance(origin, steps % kLfsrPeriod + 1));
}

}  // namespace

int lfsrStateAt(std::int64_t position) {
    assert(position >= 0);
    return kCycle.stateAt[position % kLfsrPeriod];
}

int lfsrPositionOf(int state) {
    assert(1 <= state && state <= kLfsrPeriod);
    return kCycle.positionOf[state];
}

int originOf(DitherStream stream) {
    constexpr std::array kOrigins = {393, 171, 106, 322, 16};
    return kOrigins[static_cast<std::size_t>(stream)];
}

int bandStartState(DitherStream stream, int band) {
    switch (stream) {
    case DitherStream::kWhiteBalance:
        return scattered(originOf(stream), kWhiteBalanceStepsPerBand, band);
    case DitherStream::kGreen:
        return scattered(originOf(stream), kStepsPerBand, band);
    default:
        return evenlySpaced(originOf(stream), band);
    }
}

}  // namespace quarnix
