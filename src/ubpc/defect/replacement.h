// Chooses the value that replaces a marked pixel.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_BP_CORRECTION_V1P0B {
public:
    struct Regs_quarn_bp_correction {
        std::int32_t zero_fix_enable;  // a known defect gets a fixed value
        std::int32_t zero_fix_value;
        std::int32_t dynamic_bpc_enable;
        std::int32_t defect_fix_enable;  // so does a detected one
        std::int32_t defect_fix_value;
        std::int32_t bp_reserved[2];
        std::int32_t clip_enable;  // a detected defect is mirrored about these levels instead of replaced
        std::int32_t clip_lo;
        std::int32_t clip_hi;
    };

    CSW_UBPC_QUARN_BP_CORRECTION_V1P0B();
    explicit CSW_UBPC_QUARN_BP_CORRECTION_V1P0B(Regs_quarn_bp_correction* values);
    ~CSW_UBPC_QUARN_BP_CORRECTION_V1P0B();

    void Set_regs_value(Regs_quarn_bp_correction* values);

    // `sample` and `mark` point at a centre pixel of a patch and of its marks, and `code` is a BpcDirection.
    // A pixel within `threshold` of its estimate keeps its sample, unless `zero_flag` calls it a known
    // defect.
    int Run_Slim_uBPC_quarn_correction(std::int16_t* sample, std::int16_t* mark, int code, int threshold,
                                       int zero_flag);

    Regs_quarn_bp_correction regs{};
};
