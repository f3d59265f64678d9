// Brings the other channels of a patch to the level of its centre channel.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B final {
public:
    struct Regs_quarn_inter_channel_estimation {
        std::int32_t ice_balance_enable;
        std::int32_t ice_balance_thr;  // on the difference between the own and the diagonal mean
        std::int32_t ice_ratio_mode;   // scale by the ratio of the means instead of adding their difference
    };

    CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B();
    explicit CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B(Regs_quarn_inter_channel_estimation* values);
    ~CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B();

    // Edits `patch` in place. `channel` is the colour channel of its centre group. `channel_means` come in
    // the order of quarnix::ChannelClass, and are left balanced and divided by 4.
    virtual void Run_Slim_uBPC_quarn_inter_channel_estimation(std::int16_t* patch, std::int16_t* unused,
                                                              int channel, int* channel_means);

    virtual void Set_regs_value(Regs_quarn_inter_channel_estimation* values);

    Regs_quarn_inter_channel_estimation regs{};
};
