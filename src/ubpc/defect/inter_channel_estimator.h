// Brings the other channels of a patch to the level of its centre channel.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B {
public:
    struct Regs_quarn_inter_channel_estimation {
        std::int32_t ice_balance_enable;
        std::int32_t ice_balance_thr;
        std::int32_t ice_ratio_mode;
    };

    void Set_regs_value(Regs_quarn_inter_channel_estimation* values) { regs = *values; }

    Regs_quarn_inter_channel_estimation regs{};
};
