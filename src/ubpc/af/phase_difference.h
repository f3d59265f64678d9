// The last step of restoring an AF pair: draws each pixel toward the other pixel of its colour group, to undo
// the phase offset that makes it useful for focusing.
#pragma once

#include <array>

#include "ubpc/af/af_corrector.h"
#include "ubpc/af/af_window.h"

namespace quarnix::af {

using CorrectorRegs = CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Regs_quarn_af_correction;

// The white balance of the group's left and right column, then of the groups above and below those.
using NeighbourGains = std::array<int, 4>;

struct PhaseCorrection {
    Group deltas{};             // 0 in a row without AF pixels
    Mask rightFollowsColumn{};  // rather than moving by a fixed fraction
};

// `outlier` holds where the ring estimate has dropped a sample above or below the pair.
PhaseCorrection phaseCorrection(const Window& p, const CorrectorRegs& regs, bool green, int odd,
                                const NeighbourGains& gains, Mask outlier);

// Where the surroundings change across the columns but hardly along them, judged `shift` columns to the
// right.
Mask hasVerticalStructure(const Window& p, const CorrectorRegs& regs, int shift, int odd, Lanes level);

}  // namespace quarnix::af
