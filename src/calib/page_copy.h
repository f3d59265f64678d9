// Set-up's copy of the sensor's defect pages, into the byte order in which frames read them.
#pragma once

#include <cstdint>

namespace quarnix {

// Fills `size` bytes at `copy`. They are zeros, which hold no defects, if `pages` is null or too short or
// starts with no byte-order mark. Does nothing if `copy` is null.
void copyDefectPages(const std::uint8_t* pages, std::uint8_t* copy, int size);

}  // namespace quarnix
