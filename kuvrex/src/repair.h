// Estimates the defective cells of a window from the healthy cells of all colours, patch by patch.
#pragma once

#include "window.h"

namespace kuvrex {

// Gives every defective cell a tone. Fails when a colour has no healthy cell to go by.
bool repair(Window& window);

}  // namespace kuvrex
