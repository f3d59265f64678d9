// Decides along which direction a defect is best interpolated.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

enum BpcDirection {
    BPC_DIR_HORIZONTAL,
    BPC_DIR_VERTICAL,
    BPC_DIR_ANTI_DIAGONAL,  // down and to the left
    BPC_DIR_DIAGONAL,       // down and to the right
    BPC_DIR_NONE,           // flat or undecided
};

class QUARNIX_EXPORT CSW_UBPC_QUARN_DIRECTION_V1P0B {
public:
    struct Regs_quarn_direction {
        std::int32_t dir_level_factor;  // the share of the level below which differences are flat; 1024 = 1.0
        std::int32_t dir_contrast_thr;  // no direction stands out up to this contrast
        std::int32_t dir_tie_thr;       // between contrasts closer than this, the smoothest direction wins
    };

    CSW_UBPC_QUARN_DIRECTION_V1P0B();
    explicit CSW_UBPC_QUARN_DIRECTION_V1P0B(Regs_quarn_direction* values);
    ~CSW_UBPC_QUARN_DIRECTION_V1P0B();

    void Set_regs_value(Regs_quarn_direction* values);

    // The BpcDirection in which `patch`, of 10-bit samples brought to one level, is smoothest; pixels with a
    // mark are left out. `channel` and `level` are those of the centre group.
    int Run_Slim_uBPC_quarn_direction(std::int16_t* patch, std::uint16_t* channel, std::uint16_t level,
                                      std::int16_t* marks);

    Regs_quarn_direction regs{};
};
