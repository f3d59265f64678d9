// Translates a frame record and the tuning into the registers of the bad-pixel corrector.
#pragma once

#include "quarnix/records.h"
#include "quarnix/tuning.h"
#include "ubpc/corrector.h"

namespace quarnix {

// The fields that the corrector completes itself are left 0, and so is the cluster simulation.
CSW_UBPC_QUARN_V2P1A::Regs_Quarn correctorRegisters(const Run4pixelproc_input& frame,
                                                    const Port_params& tuning);

}  // namespace quarnix
