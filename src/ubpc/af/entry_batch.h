// Decides what becomes of the pixels of an AF entry: a pair, or with af_two_row two pairs above each other.
#pragma once

#include <array>
#include <cstdint>

#include "base/plane.h"
#include "ubpc/af/lanes.h"
#include "ubpc/corrector.h"

namespace quarnix::af {

struct Entry {
    int y;  // of its first pixel in the padded plane
    int x;
    std::uint16_t topGain;
    std::uint16_t bottomGain;
};

// Entries at the same place of the mosaic's 4x4 unit, none of which reads another's pixels. Too few of them
// fill the batch by repeating one.
using EntryBatch = std::array<Entry, kLanes>;

// Writes the entries' own pixels and no other sample, not even in passing.
void correctEntries(const CSW_UBPC_QUARN_V2P1A& corrector, Plane<std::int16_t> plane,
                    const EntryBatch& batch);

}  // namespace quarnix::af
