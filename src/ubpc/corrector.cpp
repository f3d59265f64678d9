/*
 * Runs the repair stages over one padded plane in a fixed order: AF pairs, listed clusters, listed
 * single defects, then the threaded defect phase. Before the first stage, the frame's sizes are
 * derived and the registers are handed to the blocks, which work from copies of their own. The
 * margins are mirrored before the listed defects are dealt with and again at the end, because the
 * stages change pixels that the margins repeat.
 */
#include "ubpc/corrector.h"

#include "base/margin.h"
#include "ubpc/af/af_phase.h"
#include "ubpc/defect/defect_phase.h"

using namespace quarnix;

CSW_UBPC_QUARN_V2P1A::CSW_UBPC_QUARN_V2P1A() = default;
CSW_UBPC_QUARN_V2P1A::~CSW_UBPC_QUARN_V2P1A() = default;

int CSW_UBPC_QUARN_V2P1A::Run_Slim_uBPC_quarn(std::uint16_t* plane, std::uint16_t* /*unused*/,
                                              std::uint8_t* otp_data, std::uint16_t* pd_gain_map) {
    // The margin lies on both sides: an image 4000 wide with a margin of 16 gets a stride of 4032.
    // Set_regs_value passes these sizes on, so they must be written first.
    regs.stride = regs.pad_width = regs.iWidth + 2 * regs.margin;
    regs.rows = regs.pad_height = regs.iHeight + 2 * regs.margin;
    Set_regs_value(&regs);
    // A bypass counts as success and leaves the margins as they are, too.
    if (regs.bpc_bypass != 0) {
        return 1;
    }
    const auto refillMargins = [&] {
        BoundaryCopy(plane, regs.stride, regs.rows, regs.iWidth, regs.iHeight, regs.margin);
    };

    // The AF phase and the marking of listed defects both write zeros, which the defect phase then replaces.
    if (regs.af_enable != 0 && !runAfPhase(*this, plane, pd_gain_map)) {
        return 0;
    }
    // Done whether or not the AF phase ran, since runDefectPhase needs filled margins.
    refillMargins();

    if (regs.cluster_static_enable != 0) {
        if (regs.cluster_sim_enable != 0) {
            static_corrector.Run_Slim_uBPC_quarn_cluster_static_sim(plane, plane, nullptr);
        } else {
            static_corrector.Run_Slim_uBPC_quarn_cluster_static(plane, plane, otp_data);
        }
    }
    if (regs.static_bpc_enable != 0) {
        static_corrector.Run_Slim_uBPC_quarn_static(plane, otp_data);
    }
    // Listed defects need this phase even when detection is off, as it replaces the zeros that
    // mark them. Listed clusters alone do not start it.
    if (regs.static_bpc_enable != 0 || regs.dynamic_bpc_enable != 0) {
        runDefectPhase(*this, plane);
    }
    refillMargins();
    return 1;
}

void CSW_UBPC_QUARN_V2P1A::Set_regs_value(Regs_Quarn* /*unused*/) {
    af_corrector.Set_regs_value(&regs.af_correction, regs.pad_width);
    suspicious_detector.Set_regs_value(&regs.suspicious);
    direction_estimator.Set_regs_value(&regs.direction);
    inter_channel_estimator.Set_regs_value(&regs.inter_channel);
    replacement.Set_regs_value(&regs.bp_correction);
    static_corrector.Set_regs_value(&regs.static_defects);

    flat_detection.flat_curve = regs.flat_curve;
    flat_detection.flat_v2_curve = regs.flat_v2_curve;
    fillNeighbourOffsets(flat_detection.nb_offset, regs.pad_width);

    // Last, because the calls above hand over the blocks' own registers, and the shared values
    // must win where both hold a field.
    Set_common_regs_to_sub_regs();
}

void CSW_UBPC_QUARN_V2P1A::Set_common_regs_to_sub_regs() {
    auto& af = af_corrector.regs;
    af.pedestal = regs.pedestal;
    af.wb_rgain = regs.wb_rgain;
    af.wb_bgain = regs.wb_bgain;
    af.wb_grgain = regs.wb_grgain;
    af.af_two_row = regs.af_two_row;

    replacement.regs.dynamic_bpc_enable = regs.dynamic_bpc_enable;

    auto& listed = static_corrector.regs;
    listed.pix_order = regs.pix_order;
    listed.margin = regs.margin;
    listed.af_flip = regs.af_flip;
    listed.pedestal = regs.pedestal;
    listed.wb_rgain = regs.wb_rgain;
    listed.wb_grgain = regs.wb_grgain;
    listed.wb_bgain = regs.wb_bgain;
    listed.crop_enable = regs.crop_enable;

    CSW_UBPC_QUARN_STATIC_V1P0C::ImageData_static sizes{regs.pad_width, regs.pad_height, regs.iWidth,
                                                        regs.iHeight,   regs.stride,     regs.rows};
    static_corrector.Set_imgdata_value(&sizes);
}

int CSW_UBPC_QUARN_V2P1A::Threshold_calculation(Thrs* curve, int level) {
    return thresholdAt(curve->knot, level);
}

void CSW_UBPC_QUARN_V2P1A::Get_Channel(std::uint16_t* out, int y, int x, int order) {
    *out = low16(colourChannel(y, x, order));
}

void CSW_UBPC_QUARN_V2P1A::Get_Channel(std::uint16_t* map, int up, int down, int left, int right, int y,
                                       int x, int order) {
    // The map is packed, with left + right + 2 entries to a row. A pixel of channel 2 at row 5,
    // column 8 gives 4 * 2 + 2 * 1 + 0 = 10.
    for (int row = y - up; row <= y + down; ++row) {
        for (int column = x - left; column <= x + right + 1; ++column) {
            *map++ = low16(4 * std::int64_t{colourChannel(row, column, order)} + 2 * (row % 2) + column % 2);
        }
    }
}

void CSW_UBPC_QUARN_V2P1A::Get_NB(std::uint16_t* plane, std::int16_t* out, int up, int down, int left,
                                  int right, int y, int x) {
    static_corrector.Get_NB(plane, out, regs.pad_width, up, down, left, right, y, x);
}

void CSW_UBPC_QUARN_V2P1A::BoundaryCopy(std::uint16_t* plane, int stride, int rows, int width, int /*unused*/,
                                        int margin) {
    // The rows are copied while their side margins may still be stale. Mirroring the columns
    // afterwards, over all rows, sets the corners right.
    mirrorRows({plane, width + 2 * margin, rows, stride}, margin);
    // The right margin is the end of the row, even where the image stops short of it.
    mirrorColumns({plane, stride, rows}, margin);
}

void CSW_UBPC_QUARN_V2P1A::BoundaryExtension(std::uint16_t* src, std::uint16_t* dst, int stride, int rows,
                                             int width, int height, int margin) {
    // An empty image copies nothing, but the margins of `dst` are still mirrored.
    if (width > 0 && height > 0) {
        copyPlane(Plane(src, width, height), Plane(dst, stride, rows).window(margin, margin, width, height));
    }
    BoundaryCopy(dst, stride, rows, width, height, margin);
}
