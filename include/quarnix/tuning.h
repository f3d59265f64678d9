// The tuning record. The library holds no defaults and no copy: every stage reads its words as it runs.
#pragma once

#include <cstddef>
#include <cstdint>

// The left pixel of an AF pair within its block, and the gain map that belongs to it.
struct AfPatternEntry {
    std::int32_t x;
    std::int32_t y;
    std::int32_t plane;
};

// Arrays of five are threshold curves, given at the levels 0, 256, 512, 768 and 1024.
struct Port_params {
    std::uint8_t reserved0[260];

    // Unpacking. Non-zero: mirror the frame into the margins of the work plane.
    std::int32_t pad_fill_enable;
    std::uint8_t reserved1[8];
    std::int32_t pad_mirror_shift;  // samples the mirror skips; 2 keeps the colour phase
    std::uint8_t reserved2[276];
    std::int32_t reported_value;  // echoed into every frame record
    std::uint8_t reserved3[488];

    // The stages of the correction; non-zero is on.
    std::int32_t af_enable;
    std::int32_t flat_enable;            // first flat test around AF pairs
    std::int32_t dynamic_bpc_enable;     // defects found in the frame
    std::int32_t cluster_static_enable;  // clusters listed in the defect pages
    std::int32_t af_susp_check_enable;   // AF pairs beside a suspicious pixel become defects

    // The AF grid. A pair above this level counts as saturated.
    std::int32_t af_bright_thr;
    std::int32_t af_two_row;    // AF groups are 2x2 instead of 2x1
    std::int32_t ggc_blocks_x;  // blocks across, and the width of a gain map
    std::int32_t ggc_blocks_y;
    std::int32_t ggc_planes;   // number of gain maps
    std::int32_t af_offset_x;  // the first block, on the sensor
    std::int32_t af_offset_y;
    std::int32_t af_pitch_log2_x;  // block size
    std::int32_t af_pitch_log2_y;
    std::int32_t af_pattern_count;  // entries per block, at most 8

    // Entry 5 is split by static_bpc_enable: use afPatternEntry() and setAfPatternEntry().
    AfPatternEntry af_pattern[5];
    std::int32_t af_pattern5_x;
    std::int32_t af_pattern5_y;
    std::int32_t static_bpc_enable;  // listed single defects; exactly 1 also makes set-up copy the pages
    std::int32_t af_pattern5_plane;
    AfPatternEntry af_pattern_tail[2];  // entries 6 and 7

    // AF pixel correction.
    std::int32_t mean_tie_thr;
    std::int32_t phase_diff_enable;
    std::int32_t phase_diff_div;
    std::int32_t mean_flag_enable;
    std::int32_t phase_flat_thr;
    std::int32_t phase_step_enable;
    std::int32_t phase_step_diff_thr;
    std::int32_t phase_step_range_thr;
    std::int32_t phase_blend_thr1;
    std::int32_t phase_blend_thr2;
    std::int32_t vdir_thr1;
    std::int32_t vdir_thr2;
    std::int32_t vdir_ratio;
    std::int32_t af_flags;  // bit 0: white-balance normalisation; bit 1: per-channel gains
    std::int32_t flat_curve[5];

    // Suspicious-pixel detection: cluster distances and size limits of its two iterations.
    std::int32_t thr_iter1[5];
    std::int32_t second_iter_enable;
    std::int32_t thr_iter2[5];
    std::int32_t max_cluster_iter1;
    std::int32_t marker_full_scale;
    std::int32_t unused0;

    // Direction and inter-channel estimation around a defect.
    std::int32_t dir_level_factor;
    std::int32_t dir_contrast_thr;
    std::int32_t dir_tie_thr;
    std::int32_t ice_balance_enable;
    std::int32_t ice_balance_thr;
    std::int32_t ice_ratio_mode;  // level the channels by ratios instead of differences

    // Defect replacement.
    std::int32_t clip_enable;
    std::int32_t clip_lo;
    std::int32_t clip_hi;
    std::int32_t zero_fix_enable;
    std::int32_t zero_fix_value;
    std::int32_t defect_fix_enable;
    std::int32_t defect_fix_value;
    std::int32_t bp_reserved[2];
    std::int32_t bp_thr_curve_flat[5];
    std::int32_t bp_thr_curve_dir[5];

    // Listed defects.
    std::int32_t static_reserved[4];
    std::int32_t otp_base_enable;  // apply each page's own base offset
    std::int32_t otp_offset_x;     // subtracted from page coordinates
    std::int32_t otp_offset_y;
    std::int32_t cluster_low_threshold;  // repaired cluster values below it are lifted
    std::int32_t cluster_low_lift;

    // The second detection iteration and the second AF flat test.
    std::int32_t max_cluster_iter2;
    std::int32_t flat_v2_enable;
    std::int32_t flat_v2_curve[5];
    std::uint8_t reserved4[4];

    // Exactly 1: band 1 replaces the detection settings from a total_gain of 8, band 2 from 16.
    std::int32_t gain_band_enable;
    std::int32_t thr_iter1_band1[5];
    std::int32_t thr_iter2_band1[5];
    std::int32_t max_cluster_iter1_band1;
    std::int32_t thr_iter1_band2[5];
    std::int32_t thr_iter2_band2[5];
    std::int32_t max_cluster_iter1_band2;
    std::uint8_t reserved5[460];

    // Remosaic: green high-pass gains, direction-cost weights and limits.
    std::int32_t m_GhpfHVg;
    std::int32_t m_GhpfSBg;
    std::int32_t m_sharech_wmult;
    std::int32_t m_interch_wmult;
    std::int32_t m_intrach_wmult;
    std::int32_t m_half_dir_same_th;
    std::int32_t m_half_dir_diff_th;
    std::int32_t m_half_dir_diff_max;
    std::int32_t m_half_dir_str_sum;
    std::int32_t m_half_dir_hv_power;
    std::int32_t m_desat_w1[3];  // falling desaturation curve: floor, x1, x2
    std::int32_t m_desat_w2[4];  // rising desaturation curve: y2, y1, x1, x2
    std::uint8_t reserved6[4];
    std::int32_t pix_order_bit0;   // written: the bit that pix_order_split took
    std::int32_t pix_order_split;  // exactly 1: every call keeps only bit 1 of its record's pix_order
    std::int32_t Rd;               // these four reach the pipeline, which ignores them
    std::int32_t Bd;
    std::int32_t RGd;
    std::int32_t BGd;
    std::uint8_t reserved7[16];
    std::int32_t flat_detect_mode;  // 1: flat areas skip the direction decision
    std::int32_t m_flat_knots[18];  // red, green, blue; each at the levels 32, 64, 128, 256, 512, 1024
};

// Entry k of the AF pattern, for k from 0 to 7.
constexpr AfPatternEntry afPatternEntry(const Port_params& tuning, int k) {
    if (k == 5) {
        return {tuning.af_pattern5_x, tuning.af_pattern5_y, tuning.af_pattern5_plane};
    }
    return k < 5 ? tuning.af_pattern[k] : tuning.af_pattern_tail[k - 6];
}

constexpr void setAfPatternEntry(Port_params& tuning, int k, AfPatternEntry entry) {
    if (k == 5) {
        tuning.af_pattern5_x = entry.x;
        tuning.af_pattern5_y = entry.y;
        tuning.af_pattern5_plane = entry.plane;
    } else {
        (k < 5 ? tuning.af_pattern[k] : tuning.af_pattern_tail[k - 6]) = entry;
    }
}

static_assert(offsetof(Port_params, pad_fill_enable) == 260);
static_assert(offsetof(Port_params, pad_mirror_shift) == 272);
static_assert(offsetof(Port_params, reported_value) == 552);
static_assert(offsetof(Port_params, af_enable) == 1044);
static_assert(offsetof(Port_params, flat_enable) == 1048);
static_assert(offsetof(Port_params, dynamic_bpc_enable) == 1052);
static_assert(offsetof(Port_params, cluster_static_enable) == 1056);
static_assert(offsetof(Port_params, af_susp_check_enable) == 1060);
static_assert(offsetof(Port_params, af_bright_thr) == 1064);
static_assert(offsetof(Port_params, af_two_row) == 1068);
static_assert(offsetof(Port_params, ggc_blocks_x) == 1072);
static_assert(offsetof(Port_params, ggc_blocks_y) == 1076);
static_assert(offsetof(Port_params, ggc_planes) == 1080);
static_assert(offsetof(Port_params, af_offset_x) == 1084);
static_assert(offsetof(Port_params, af_offset_y) == 1088);
static_assert(offsetof(Port_params, af_pitch_log2_x) == 1092);
static_assert(offsetof(Port_params, af_pitch_log2_y) == 1096);
static_assert(offsetof(Port_params, af_pattern_count) == 1100);
static_assert(offsetof(Port_params, af_pattern) == 1104);
static_assert(offsetof(Port_params, af_pattern5_x) == 1164);
static_assert(offsetof(Port_params, af_pattern5_y) == 1168);
static_assert(offsetof(Port_params, static_bpc_enable) == 1172);
static_assert(offsetof(Port_params, af_pattern5_plane) == 1176);
static_assert(offsetof(Port_params, af_pattern_tail) == 1180);
static_assert(offsetof(Port_params, mean_tie_thr) == 1204);
static_assert(offsetof(Port_params, phase_diff_enable) == 1208);
static_assert(offsetof(Port_params, phase_diff_div) == 1212);
static_assert(offsetof(Port_params, mean_flag_enable) == 1216);
static_assert(offsetof(Port_params, phase_flat_thr) == 1220);
static_assert(offsetof(Port_params, phase_step_enable) == 1224);
static_assert(offsetof(Port_params, phase_step_diff_thr) == 1228);
static_assert(offsetof(Port_params, phase_step_range_thr) == 1232);
static_assert(offsetof(Port_params, phase_blend_thr1) == 1236);
static_assert(offsetof(Port_params, phase_blend_thr2) == 1240);
static_assert(offsetof(Port_params, vdir_thr1) == 1244);
static_assert(offsetof(Port_params, vdir_thr2) == 1248);
static_assert(offsetof(Port_params, vdir_ratio) == 1252);
static_assert(offsetof(Port_params, af_flags) == 1256);
static_assert(offsetof(Port_params, flat_curve) == 1260);
static_assert(offsetof(Port_params, thr_iter1) == 1280);
static_assert(offsetof(Port_params, second_iter_enable) == 1300);
static_assert(offsetof(Port_params, thr_iter2) == 1304);
static_assert(offsetof(Port_params, max_cluster_iter1) == 1324);
static_assert(offsetof(Port_params, marker_full_scale) == 1328);
static_assert(offsetof(Port_params, unused0) == 1332);
static_assert(offsetof(Port_params, dir_level_factor) == 1336);
static_assert(offsetof(Port_params, dir_contrast_thr) == 1340);
static_assert(offsetof(Port_params, dir_tie_thr) == 1344);
static_assert(offsetof(Port_params, ice_balance_enable) == 1348);
static_assert(offsetof(Port_params, ice_balance_thr) == 1352);
static_assert(offsetof(Port_params, ice_ratio_mode) == 1356);
static_assert(offsetof(Port_params, clip_enable) == 1360);
static_assert(offsetof(Port_params, clip_lo) == 1364);
static_assert(offsetof(Port_params, clip_hi) == 1368);
static_assert(offsetof(Port_params, zero_fix_enable) == 1372);
static_assert(offsetof(Port_params, zero_fix_value) == 1376);
static_assert(offsetof(Port_params, defect_fix_enable) == 1380);
static_assert(offsetof(Port_params, defect_fix_value) == 1384);
static_assert(offsetof(Port_params, bp_reserved) == 1388);
static_assert(offsetof(Port_params, bp_thr_curve_flat) == 1396);
static_assert(offsetof(Port_params, bp_thr_curve_dir) == 1416);
static_assert(offsetof(Port_params, static_reserved) == 1436);
static_assert(offsetof(Port_params, otp_base_enable) == 1452);
static_assert(offsetof(Port_params, otp_offset_x) == 1456);
static_assert(offsetof(Port_params, otp_offset_y) == 1460);
static_assert(offsetof(Port_params, cluster_low_threshold) == 1464);
static_assert(offsetof(Port_params, cluster_low_lift) == 1468);
static_assert(offsetof(Port_params, max_cluster_iter2) == 1472);
static_assert(offsetof(Port_params, flat_v2_enable) == 1476);
static_assert(offsetof(Port_params, flat_v2_curve) == 1480);
static_assert(offsetof(Port_params, gain_band_enable) == 1504);
static_assert(offsetof(Port_params, thr_iter1_band1) == 1508);
static_assert(offsetof(Port_params, thr_iter2_band1) == 1528);
static_assert(offsetof(Port_params, max_cluster_iter1_band1) == 1548);
static_assert(offsetof(Port_params, thr_iter1_band2) == 1552);
static_assert(offsetof(Port_params, thr_iter2_band2) == 1572);
static_assert(offsetof(Port_params, max_cluster_iter1_band2) == 1592);
static_assert(offsetof(Port_params, m_GhpfHVg) == 2056);
static_assert(offsetof(Port_params, m_GhpfSBg) == 2060);
static_assert(offsetof(Port_params, m_sharech_wmult) == 2064);
static_assert(offsetof(Port_params, m_interch_wmult) == 2068);
static_assert(offsetof(Port_params, m_intrach_wmult) == 2072);
static_assert(offsetof(Port_params, m_half_dir_same_th) == 2076);
static_assert(offsetof(Port_params, m_half_dir_diff_th) == 2080);
static_assert(offsetof(Port_params, m_half_dir_diff_max) == 2084);
static_assert(offsetof(Port_params, m_half_dir_str_sum) == 2088);
static_assert(offsetof(Port_params, m_half_dir_hv_power) == 2092);
static_assert(offsetof(Port_params, m_desat_w1) == 2096);
static_assert(offsetof(Port_params, m_desat_w2) == 2108);
static_assert(offsetof(Port_params, pix_order_bit0) == 2128);
static_assert(offsetof(Port_params, pix_order_split) == 2132);
static_assert(offsetof(Port_params, Rd) == 2136);
static_assert(offsetof(Port_params, Bd) == 2140);
static_assert(offsetof(Port_params, RGd) == 2144);
static_assert(offsetof(Port_params, BGd) == 2148);
static_assert(offsetof(Port_params, flat_detect_mode) == 2168);
static_assert(offsetof(Port_params, m_flat_knots) == 2172);
static_assert(sizeof(Port_params) == 2244);
