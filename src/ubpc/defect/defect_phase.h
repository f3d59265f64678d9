// The corrector's second threaded phase: replaces known defects, which hold 0, and those it detects itself.
#pragma once

#include <cstdint>

class CSW_UBPC_QUARN_V2P1A;

namespace quarnix {

// The corrector's registers must be handed out and the margins of `plane` filled. They need a refill
// afterwards. If memory runs out, this throws and leaves the plane as it was.
void runDefectPhase(CSW_UBPC_QUARN_V2P1A& corrector, std::uint16_t* plane);

}  // namespace quarnix
