// Chooses the value that replaces a marked pixel.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_BP_CORRECTION_V1P0B {
public:
    struct Regs_quarn_bp_correction {
        std::int32_t zero_fix_enable;
        std::int32_t zero_fix_value;
        std::int32_t dynamic_bpc_enable;
        std::int32_t defect_fix_enable;
        std::int32_t defect_fix_value;
        std::int32_t bp_reserved[2];
        std::int32_t clip_enable;
        std::int32_t clip_lo;
        std::int32_t clip_hi;
    };

    void Set_regs_value(Regs_quarn_bp_correction* values) { regs = *values; }

    Regs_quarn_bp_correction regs{};
};
