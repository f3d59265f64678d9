// Where its surroundings are flat, an AF group needs no gain model and is rebuilt from its neighbours.
// Both tests return the unclamped values of the whole group, or nothing, and leave the plane alone.
#pragma once

#include <optional>

#include "ubpc/af/af_window.h"
#include "ubpc/threshold_curve.h"

namespace quarnix::af {

// Flat when the green samples nearby spread less than the curve allows. `green` says that the group's left
// column lies in a green group of the mosaic; otherwise its right column does.
std::optional<Group> rebuildIfEven(Window p, bool green, const CurveKnots& curve);

// Flat when the gradients of all four directions are below the curve; rebuilds along the smoothest.
std::optional<Group> rebuildIfSmooth(Window p, bool green, const CurveKnots& curve);

}  // namespace quarnix::af
