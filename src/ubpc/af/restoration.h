// Restores the AF pairs of a group from their calibrated gains and their surroundings.
#pragma once

#include "ubpc/af/af_window.h"
#include "ubpc/af/phase_difference.h"

namespace quarnix::af {

// Both pixels of an AF pair see green. These are the levels around the one that stands in for red or blue.
struct RingEstimate {
    Lanes green;
    Lanes colour;
    Mask outlier;  // the sample dropped from the ring lay above or below, and the registers ask to be told
};

RingEstimate estimateFromRing(const Window& p, const CorrectorRegs& regs, bool green);

// Replaces the AF pairs in `p` by their unclamped 16-bit values. Gains have 4096 as 1.0.
void restorePairs(Window& p, const CorrectorRegs& regs, int channel, int odd, Lanes topGain,
                  Lanes bottomGain);

}  // namespace quarnix::af
