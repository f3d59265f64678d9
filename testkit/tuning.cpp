/*
 * Fills one parameter record for a given frame size. It starts from all zeros, so whatever is not
 * set here stays 0 or off. Only the number of AF blocks depends on the size; the switches,
 * thresholds and curves are constants.
 */
#include "testkit/tuning.h"

#include <algorithm>

namespace quarnix::testkit {
namespace {

constexpr int kAfOffsetX = 16;
constexpr int kAfOffsetY = 12;

// Both arrays share N, so a list with too few or too many values does not compile.
template <std::size_t N>
void assign(std::int32_t (&words)[N], const std::int32_t (&values)[N]) {
    std::copy_n(values, N, words);
}

}  // namespace

Port_params workingTuning(int width, int height) {
    Port_params t{};
    t.pad_fill_enable = 1;
    t.pad_mirror_shift = 2;

    t.af_enable = 1;
    t.flat_enable = 1;
    t.dynamic_bpc_enable = 1;
    t.cluster_static_enable = 1;
    t.af_susp_check_enable = 1;
    t.af_bright_thr = 1000;

    // The offset is kept free on both sides and a partial block is dropped: 224 x 72 gives 192 /
    // 16 = 12 by 48 / 16 = 3 blocks. The divisor must stay equal to 2 to the power of the pitches
    // set below.
    t.ggc_blocks_x = (width - 2 * kAfOffsetX) / 16;
    t.ggc_blocks_y = (height - 2 * kAfOffsetY) / 16;
    t.ggc_planes = 4;
    t.af_offset_x = kAfOffsetX;
    t.af_offset_y = kAfOffsetY;
    t.af_pitch_log2_x = 4;
    t.af_pitch_log2_y = 4;
    // The count must match the entries filled in below. Column 1 of the first block is frame
    // column 16 + 1 = 17, the last of its group, and its partner at 18 opens the next group.
    t.af_pattern_count = 4;
    // Each pair starts on an odd column, so it straddles two groups; both its pixels see green.
    t.af_pattern[0] = {1, 4, 0};
    t.af_pattern[1] = {9, 4, 1};
    t.af_pattern[2] = {5, 8, 2};
    t.af_pattern[3] = {13, 10, 3};
    t.static_bpc_enable = 1;

    t.mean_tie_thr = 16;
    t.phase_diff_enable = 1;
    t.phase_diff_div = 4;
    t.mean_flag_enable = 1;
    t.phase_flat_thr = 24;
    t.phase_step_enable = 1;
    t.phase_step_diff_thr = 40;
    t.phase_step_range_thr = 24;
    t.phase_blend_thr1 = 64;
    t.phase_blend_thr2 = 128;
    t.vdir_thr1 = 16;
    t.vdir_thr2 = 64;
    t.vdir_ratio = 32;
    t.af_flags = 3;
    assign(t.flat_curve, {16, 32, 44, 52, 60});

    assign(t.thr_iter1, {64, 112, 144, 168, 192});
    t.second_iter_enable = 1;
    // Each threshold of the second iteration is above its counterpart in the first, 96 against 64
    // at the start.
    assign(t.thr_iter2, {96, 160, 200, 232, 256});
    t.max_cluster_iter1 = 1;

    t.dir_level_factor = 24;
    t.dir_contrast_thr = 4;
    t.dir_tie_thr = 4;
    t.ice_balance_enable = 1;
    t.ice_balance_thr = 4;
    t.ice_ratio_mode = 1;

    t.clip_lo = 64;
    t.clip_hi = 1000;
    assign(t.bp_thr_curve_flat, {40, 64, 80, 96, 112});
    // Twice the flat curve at each point, so scale the two together to keep that ratio.
    assign(t.bp_thr_curve_dir, {80, 128, 160, 192, 224});

    t.cluster_low_threshold = 64;
    t.cluster_low_lift = 8;
    t.max_cluster_iter2 = 1;
    t.flat_v2_enable = 1;
    // A quarter of `flat_curve` at each point: 16 becomes 4 and 60 becomes 15.
    assign(t.flat_v2_curve, {4, 8, 11, 13, 15});

    t.m_GhpfHVg = 4;
    t.m_GhpfSBg = 4;
    t.m_sharech_wmult = 16;
    t.m_interch_wmult = 8;
    t.m_intrach_wmult = 8;
    t.m_half_dir_same_th = 165;
    t.m_half_dir_diff_th = 220;
    t.m_half_dir_diff_max = 1536;
    t.m_half_dir_str_sum = 2000;
    t.m_half_dir_hv_power = 64;
    assign(t.m_desat_w1, {100, 350, 650});
    assign(t.m_desat_w2, {1024, 200, 50, 150});
    t.Rd = 1721;
    t.Bd = 1721;
    t.RGd = 2910;
    t.BGd = 2910;
    t.flat_detect_mode = 1;
    // The same six rising knots three times over; a change meant for all three runs has to be made
    // in each.
    assign(t.m_flat_knots, {4, 6, 9, 13, 20, 30, 4, 6, 9, 13, 20, 30, 4, 6, 9, 13, 20, 30});
    return t;
}

}  // namespace quarnix::testkit
