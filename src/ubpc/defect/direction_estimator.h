// Decides along which direction a defect is best interpolated.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_DIRECTION_V1P0B {
public:
    struct Regs_quarn_direction {
        std::int32_t dir_level_factor;
        std::int32_t dir_contrast_thr;
        std::int32_t dir_tie_thr;
    };

    void Set_regs_value(Regs_quarn_direction* values) { regs = *values; }

    Regs_quarn_direction regs{};
};
