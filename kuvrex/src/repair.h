// Gaussian-process interpolation of a window's defective cells from the healthy cells of all colours.
#pragma once

#include "window.h"

namespace kuvrex {

// Gives every defective cell a tone. Fails when one of them has no healthy cell of its colour to go by.
bool repair(Window& window);

}  // namespace kuvrex
