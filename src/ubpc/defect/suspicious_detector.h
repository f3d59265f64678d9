// Finds the pixels of an 8x8 patch that stand apart from their own colour channel.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_SUSPCIOUS_V2P0 {
public:
    struct Regs_quarn_suspicious {
        std::int32_t unused0;
        std::int32_t thr_iter1[5];
        std::int32_t second_iter_enable;
        std::int32_t thr_iter2[5];
        std::int32_t max_cluster_iter1;
        std::int32_t max_cluster_iter2;
        std::int32_t marker_full_scale;
    };

    void Set_regs_value(Regs_quarn_suspicious* values) { regs = *values; }

    Regs_quarn_suspicious regs{};
};
