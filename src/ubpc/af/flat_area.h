// Where its surroundings are flat, an AF group needs no gain model and is rebuilt from its neighbours.
//
// `green` says that the group's left column lies in a green group of the mosaic; otherwise its right one
// does.
#pragma once

#include "ubpc/af/af_window.h"
#include "ubpc/threshold_curve.h"

namespace quarnix::af {

struct Rebuilt {
    Mask flat{};
    Group values{};  // unclamped, and of use only where flat
};

// Flat when the green samples nearby spread less than the curve allows.
Rebuilt rebuildIfEven(const Window& p, bool green, const CurveKnots& curve);

// Flat when the gradients of all four directions are below the curve; rebuilds along the smoothest.
Rebuilt rebuildIfSmooth(const Window& p, bool green, const CurveKnots& curve);

}  // namespace quarnix::af
