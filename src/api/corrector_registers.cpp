/*
 * Translates one frame's settings and the tuning into the register record that the corrector
 * takes. Each helper fills its own group of registers and reads none back, so their order does not
 * matter. Most values are copied as they are; the exceptions are the bypass switch, which is
 * tested out of the frame's mode, and the detection thresholds, which are chosen by the frame's
 * total gain.
 */
#include "api/corrector_registers.h"

#include <algorithm>

#include "api/stages.h"

namespace quarnix {
namespace {

using Registers = CSW_UBPC_QUARN_V2P1A::Regs_Quarn;
using std::ranges::copy;

// Lower bounds, inclusive, of the two upper gain bands: 7.9 uses the base set, 8 and 12 use band
// 1, and 16 uses band 2.
constexpr float kBand1Gain = 8;
constexpr float kBand2Gain = 16;

void setFrame(Registers& regs, const Run4pixelproc_input& frame) {
    regs.iWidth = frame.iWidth;
    regs.iHeight = frame.iHeight;
    regs.margin = kMargin;
    regs.bpc_bypass = hasMode(frame.mode, MODE_SKIP_CORRECTION);
    // The colour order goes to two registers unchanged. Any splitting of its bits has to be done
    // on the frame record before this point.
    regs.pix_order = frame.pix_order;
    regs.af_flip = frame.pix_order;
    regs.pedestal = frame.pedestal;
    regs.crop_enable = frame.crop_enable;
    regs.startX = frame.startX;
    regs.startY = frame.startY;
    regs.wb_rgain = frame.wb_rgain;
    regs.wb_bgain = frame.wb_bgain;
    regs.wb_grgain = frame.wb_grgain;
}

void setAfGrid(Registers& regs, const Port_params& tuning) {
    regs.af_offset_x = tuning.af_offset_x;
    regs.af_offset_y = tuning.af_offset_y;
    regs.af_pitch_log2_x = tuning.af_pitch_log2_x;
    regs.af_pitch_log2_y = tuning.af_pitch_log2_y;
    regs.ggc_blocks_x = tuning.ggc_blocks_x;
    regs.ggc_blocks_y = tuning.ggc_blocks_y;
    regs.ggc_planes = tuning.ggc_planes;
    regs.af_two_row = tuning.af_two_row;
    regs.af_pattern_count = tuning.af_pattern_count;
    // Turns entries into three parallel arrays, where slot k of each belongs to the same entry.
    // The loop runs over every slot and not just the first af_pattern_count, so afPatternEntry
    // must have an answer for each k below the maximum.
    for (int k = 0; k < CSW_UBPC_QUARN_V2P1A::kMaxAfPatternEntries; ++k) {
        const AfPatternEntry entry = afPatternEntry(tuning, k);
        regs.af_pattern_x[k] = entry.x;
        regs.af_pattern_y[k] = entry.y;
        regs.af_pattern_plane[k] = entry.plane;
    }
}

void setAfCorrection(Registers& regs, const Port_params& tuning) {
    regs.af_enable = tuning.af_enable;
    regs.af_bright_thr = tuning.af_bright_thr;
    regs.af_susp_check_enable = tuning.af_susp_check_enable;
    regs.flat_enable = tuning.flat_enable;
    regs.flat_v2_enable = tuning.flat_v2_enable;
    // The source alone sets how many knots are copied. The destination is passed as a bare
    // pointer, so its array must be at least as long as the tuning's; the same holds for the other
    // curves copied here.
    copy(tuning.flat_curve, regs.flat_curve.knot);
    copy(tuning.flat_v2_curve, regs.flat_v2_curve.knot);

    auto& af = regs.af_correction;
    af.mean_tie_thr = tuning.mean_tie_thr;
    af.phase_diff_enable = tuning.phase_diff_enable;
    af.phase_diff_div = tuning.phase_diff_div;
    af.phase_flat_thr = tuning.phase_flat_thr;
    af.phase_step_enable = tuning.phase_step_enable;
    af.phase_step_diff_thr = tuning.phase_step_diff_thr;
    af.phase_step_range_thr = tuning.phase_step_range_thr;
    af.phase_blend_thr1 = tuning.phase_blend_thr1;
    af.phase_blend_thr2 = tuning.phase_blend_thr2;
    af.vdir_thr1 = tuning.vdir_thr1;
    af.vdir_thr2 = tuning.vdir_thr2;
    af.vdir_ratio = tuning.vdir_ratio;
    af.af_flags = tuning.af_flags;
    af.mean_flag_enable = tuning.mean_flag_enable;
}

void setDetection(Registers& regs, const Port_params& tuning, float totalGain) {
    auto& detection = regs.suspicious;
    detection.unused0 = tuning.unused0;
    detection.second_iter_enable = tuning.second_iter_enable;
    detection.max_cluster_iter2 = tuning.max_cluster_iter2;
    detection.marker_full_scale = tuning.marker_full_scale;

    // Sets both threshold curves and the first pass's cluster limit together, so that values of
    // two bands never mix. The second pass's limit, set above, is common to all bands.
    const auto useBand = [&](const CurveKnots& first, const CurveKnots& second, int maxCluster) {
        copy(first, detection.thr_iter1);
        copy(second, detection.thr_iter2);
        detection.max_cluster_iter1 = maxCluster;
    };
    const bool banded = tuning.gain_band_enable == 1;
    // The highest band is tested first, since a gain of 20 also passes the test for band 1. With
    // banding off, or a gain that is not a number, both tests fail and the base set is used.
    if (banded && totalGain >= kBand2Gain) {
        useBand(tuning.thr_iter1_band2, tuning.thr_iter2_band2, tuning.max_cluster_iter1_band2);
    } else if (banded && totalGain >= kBand1Gain) {
        useBand(tuning.thr_iter1_band1, tuning.thr_iter2_band1, tuning.max_cluster_iter1_band1);
    } else {
        useBand(tuning.thr_iter1, tuning.thr_iter2, tuning.max_cluster_iter1);
    }
}

void setReplacement(Registers& regs, const Port_params& tuning) {
    regs.dynamic_bpc_enable = tuning.dynamic_bpc_enable;
    copy(tuning.bp_thr_curve_flat, regs.bp_thr_curve_flat.knot);
    copy(tuning.bp_thr_curve_dir, regs.bp_thr_curve_dir.knot);
    // The braces here and on the next assignment match values by position, so their order must
    // follow that of the register members.
    regs.direction = {tuning.dir_level_factor, tuning.dir_contrast_thr, tuning.dir_tie_thr};
    regs.inter_channel = {tuning.ice_balance_enable, tuning.ice_balance_thr, tuning.ice_ratio_mode};

    auto& replacement = regs.bp_correction;
    replacement.zero_fix_enable = tuning.zero_fix_enable;
    replacement.zero_fix_value = tuning.zero_fix_value;
    replacement.defect_fix_enable = tuning.defect_fix_enable;
    replacement.defect_fix_value = tuning.defect_fix_value;
    replacement.clip_enable = tuning.clip_enable;
    replacement.clip_lo = tuning.clip_lo;
    replacement.clip_hi = tuning.clip_hi;
    copy(tuning.bp_reserved, replacement.bp_reserved);
}

void setListedDefects(Registers& regs, const Run4pixelproc_input& frame, const Port_params& tuning) {
    regs.static_bpc_enable = tuning.static_bpc_enable;
    regs.cluster_static_enable = tuning.cluster_static_enable;

    auto& listed = regs.static_defects;
    copy(tuning.static_reserved, listed.static_reserved);
    listed.otp_base_enable = tuning.otp_base_enable;
    listed.otp_offset_x = tuning.otp_offset_x;
    listed.otp_offset_y = tuning.otp_offset_y;
    listed.cluster_low_threshold = tuning.cluster_low_threshold;
    listed.cluster_low_lift = tuning.cluster_low_lift;
    // The crop position is stored a second time, beside the list's own settings. Both copies must
    // come from the same frame, so change them together.
    listed.startX = frame.startX;
    listed.startY = frame.startY;
    listed.orgWidth = frame.orgWidth;
    listed.orgHeight = frame.orgHeight;
    // Only the size of the defect data is set here; the record gets no pointer to the data from
    // this function.
    listed.otp_size = frame.otp_size;
}

}  // namespace

Registers correctorRegisters(const Run4pixelproc_input& frame, const Port_params& tuning) {
    // The braces value-initialise the record, so a plain register that no helper writes is 0 and
    // not indeterminate.
    Registers regs{};
    setFrame(regs, frame);
    setAfGrid(regs, tuning);
    setAfCorrection(regs, tuning);
    setDetection(regs, tuning, frame.total_gain);
    setReplacement(regs, tuning);
    setListedDefects(regs, frame, tuning);
    return regs;
}

}  // namespace quarnix
