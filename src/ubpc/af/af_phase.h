// The first threaded phase of the corrector: replaces every AF pixel of the frame.
#pragma once

#include <cstdint>

#include "ubpc/corrector.h"

namespace quarnix {

// Corrects the padded `plane` in place, with the result of going through block rows, blocks and pattern
// entries one by one, however the threads run. A pixel that cannot be restored becomes 0, which makes it a
// known defect. The corrector's registers must have been handed out to its blocks.
//
// Returns false, with the plane untouched, if the grid does not fit the frame or cannot be honoured.
bool runAfPhase(CSW_UBPC_QUARN_V2P1A& corrector, std::uint16_t* plane, const std::uint16_t* gainMaps);

}  // namespace quarnix
