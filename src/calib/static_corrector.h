// Acts on the defects that the sensor lists in its defect pages.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_STATIC_V1P0C {
public:
    struct Regs_quarn_static {
        std::int32_t pix_order;
        std::int32_t margin;
        std::int32_t af_flip;
        std::int32_t pedestal;
        std::int32_t wb_rgain;
        std::int32_t wb_grgain;
        std::int32_t wb_bgain;
        std::int32_t crop_enable;
        std::int32_t static_reserved[4];
        std::int32_t otp_base_enable;
        std::int32_t otp_offset_x;
        std::int32_t otp_offset_y;
        std::int32_t startX;
        std::int32_t startY;
        std::int32_t orgWidth;
        std::int32_t orgHeight;
        std::int32_t cluster_low_threshold;
        std::int32_t cluster_low_lift;
        std::int32_t sim_use_gains;
        std::int32_t sim_skip_correction;
        char sim_pattern_path[1024];
        std::int32_t sim_step_x;
        std::int32_t sim_step_y;
        std::int32_t sim_start_x;
        std::int32_t sim_start_y;
        std::int32_t sim_mode64;
        std::int32_t otp_size;
    };

    struct ImageData_static {
        std::int32_t pad_width;
        std::int32_t pad_height;
        std::int32_t iWidth;
        std::int32_t iHeight;
        std::int32_t stride;
        std::int32_t rows;
    };

    void Set_regs_value(Regs_quarn_static* values) { regs = *values; }

    Regs_quarn_static regs{};
    ImageData_static image{};
};
