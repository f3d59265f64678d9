// Decides what becomes of the pixels of an AF entry: a pair, or with af_two_row two pairs above each other.
#pragma once

#include <array>
#include <cstdint>

#include "base/plane.h"
#include "ubpc/af/lanes.h"
#include "ubpc/corrector.h"

namespace quarnix::af {

// Entries in one row of the padded plane and in one colour channel, none of which reads another's pixels.
// Fewer than kLanes entries fill the batch by repeating one.
struct EntryBatch {
    int y;
    std::array<int, kLanes> x;
    Lanes topGain;
    Lanes bottomGain;
};

// Writes the entries' own pixels and no other sample, not even in passing.
void correctEntries(const CSW_UBPC_QUARN_V2P1A& corrector, Plane<std::int16_t> plane,
                    const EntryBatch& batch);

}  // namespace quarnix::af
