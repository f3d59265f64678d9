// Copying the samples around a position out of a plane.
#pragma once

#include <cstdint>

#include "base/mosaic.h"
#include "base/plane.h"

namespace quarnix {

// Writes the 10-bit samples within `reach` of the centre to `out`, row after row.
inline void copyWindow(Neighbourhood<const std::uint16_t> from, Reach reach, std::int16_t* out) {
    for (int dy = -reach.up; dy <= reach.down; ++dy) {
        for (int dx = -reach.left; dx <= reach.right; ++dx) {
            *out++ = static_cast<std::int16_t>(sampleOf(from(dy, dx)));
        }
    }
}

}  // namespace quarnix
