// Restores an AF pixel pair from its calibrated gain and its surroundings.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_AF_CORRECTION_V2P0 {
public:
    struct Regs_quarn_af_correction {
        std::int32_t pedestal;
        std::int32_t wb_rgain;
        std::int32_t wb_bgain;
        std::int32_t wb_grgain;
        std::int32_t af_two_row;
        std::int32_t mean_tie_thr;
        std::int32_t phase_diff_enable;
        std::int32_t phase_diff_div;
        std::int32_t phase_flat_thr;
        std::int32_t phase_step_enable;
        std::int32_t phase_step_diff_thr;
        std::int32_t phase_step_range_thr;
        std::int32_t phase_blend_thr1;
        std::int32_t phase_blend_thr2;
        std::int32_t vdir_thr1;
        std::int32_t vdir_thr2;
        std::int32_t vdir_ratio;
        std::int32_t af_flags;
        std::int32_t mean_flag_enable;
    };

    void Set_regs_value(Regs_quarn_af_correction* values, int /*pad_width*/) { regs = *values; }

    Regs_quarn_af_correction regs{};
};
