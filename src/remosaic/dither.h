// The dither of the remosaic: one 10-bit shift register, and the state from which each band of four rows
// starts in each stage.
#pragma once

#include <cstdint>

namespace quarnix {

constexpr int kLfsrPeriod = 1023;

// x^10 + x^7 + 1. It visits every state from 1 to 1023.
constexpr int nextLfsrState(int state) {
    return ((state & 511) << 1) | (((state >> 6) ^ (state >> 9)) & 1);
}

// Entry k of h_lfsr, for any k >= 0.
int lfsrStateAt(std::int64_t position);

// The first entry of h_lfsr that holds `state`, which is 1 to 1023.
int lfsrPositionOf(int state);

// A band's dither is the run of states that follow its start state.
enum class DitherStream { kWhiteBalance, kGreen, kColour1, kColour2, kColour3 };
int bandStartState(DitherStream stream, int band);

// The state from which a stream derives the start states of its bands.
int originOf(DitherStream stream);

}  // namespace quarnix
