// The mirror that fills the margins of a padded plane.
#pragma once

#include <cstdint>

#include "base/plane.h"

namespace quarnix {

// Skipping one 2x2 group at the edge gives every margin sample a source of its own colour.
constexpr int kColourPhaseShift = 2;

// Fills `margin` samples on every side of `padded` from the image inside: the sample j + 1 steps outside an
// edge is the one j + shift steps inside it, or the far edge of an image too small for that. A negative shift
// counts as 0. Does nothing without a margin or without an image.
void mirrorMargins(Plane<std::uint16_t> padded, int margin, int shift = kColourPhaseShift);

// Its two steps. The columns come second and run over all rows, so that the corners mirror the margin rows.
void mirrorRows(Plane<std::uint16_t> padded, int margin, int shift = kColourPhaseShift);
void mirrorColumns(Plane<std::uint16_t> padded, int margin, int shift = kColourPhaseShift);

}  // namespace quarnix
