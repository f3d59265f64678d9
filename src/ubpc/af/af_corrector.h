// Restores an AF pixel pair from its calibrated gain and its surroundings. Calls only read the object, so any
// number of threads may share one.
//
// `group` points at the top-left pixel of a 2x2 group in the plane, and `odd` says that the AF pair is the
// group's bottom row; with af_two_row both rows are AF pairs. `green` says that the group's left column lies
// in a green group of the mosaic; otherwise its right column does. Every step reads the plane from three
// samples above and left of `group` to four below and right of it.
#pragma once

#include <cstdint>

#include "quarnix/export.h"
#include "ubpc/neighbour_offsets.h"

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

    CSW_UBPC_QUARN_AF_CORRECTION_V2P0();
    explicit CSW_UBPC_QUARN_AF_CORRECTION_V2P0(Regs_quarn_af_correction* values);
    ~CSW_UBPC_QUARN_AF_CORRECTION_V2P0();

    void Set_regs_value(Regs_quarn_af_correction* values);
    void Set_regs_value(Regs_quarn_af_correction* values, int row_stride);

    // Corrects the AF pairs of the group in place, and writes their clamped values to `out`: the top pair to
    // the first two entries, the bottom pair to the last two. Gains have 4096 as 1.0.
    void Run_Slim_uBPC_quarn_af_correction(std::int16_t* group, int channel, int odd, std::uint16_t gain_top,
                                           std::uint16_t gain_bottom, std::uint16_t* out,
                                           std::uint16_t* unused);

    // Estimates the green level and the red or blue level at the pixels that stand in for red or blue.
    // `outlier` becomes 1 if the sample dropped from the estimate lies above or below them.
    void GetMean(std::int16_t* group, bool green, int* green_level, int* colour_level, int* outlier);

    // What to add to each AF pixel to undo its phase offset, in the order left top, left bottom, right top,
    // right bottom. `gains` balance the samples far above and below (left, right) against the near ones
    // (left, right). `status` becomes 1023 if the right side followed a vertical structure, and 0 otherwise.
    void GetPhaseDiffv2(std::int16_t* group, int green, int odd, int* gains, int* deltas, int outlier,
                        std::uint16_t& status);

    // 1 if the surroundings change across the columns but hardly along them. A non-zero `shift` looks two
    // columns further right.
    int Get_VerticalDirection(std::int16_t* group, int shift, int odd, int mean16);

    int rounded_shift_unsigned(int value, int bits);
    int rounded_shift_signed(int value, int bits);

    Regs_quarn_af_correction regs{};
    std::int32_t reserved[2]{};  // room for the inverse gains, which every run works out for itself
    std::int32_t stride = 0;
    quarnix::NeighbourOffsets nb_offset{};
};
