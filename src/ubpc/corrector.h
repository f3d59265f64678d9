// The bad-pixel corrector: one pass over the padded work plane that repairs AF pixels, listed clusters,
// listed single defects and the defects it finds itself. An object serves one frame.
#pragma once

#include <cstdint>

#include "calib/static_corrector.h"
#include "quarnix/export.h"
#include "ubpc/af/af_corrector.h"
#include "ubpc/defect/direction_estimator.h"
#include "ubpc/defect/inter_channel_estimator.h"
#include "ubpc/defect/replacement.h"
#include "ubpc/defect/suspicious_detector.h"
#include "ubpc/neighbour_offsets.h"
#include "ubpc/threshold_curve.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_V2P1A {
public:
    static constexpr int kMaxAfPatternEntries = 8;

    struct Thrs {
        quarnix::CurveKnots knot;
    };

    struct Regs_Quarn {
        std::int32_t cluster_sim_enable;  // the cluster simulation takes the place of the listed clusters
        std::int32_t pad_width;           // written by the run, as are pad_height, stride and rows
        std::int32_t pad_height;
        std::int32_t iWidth;
        std::int32_t iHeight;
        std::int32_t stride;
        std::int32_t rows;
        std::int32_t bpc_bypass;
        std::int32_t pix_order;
        std::int32_t af_flip;  // bit 0 mirrors the AF pattern, bit 1 turns it upside down
        std::int32_t pedestal;
        std::int32_t margin;
        std::int32_t crop_enable;
        std::int32_t startX;
        std::int32_t startY;
        std::int32_t static_bpc_enable;
        std::int32_t af_enable;
        std::int32_t dynamic_bpc_enable;
        std::int32_t cluster_static_enable;
        std::int32_t wb_rgain;
        std::int32_t wb_bgain;
        std::int32_t wb_grgain;
        std::int32_t af_offset_x;
        std::int32_t af_offset_y;
        std::int32_t af_pitch_log2_x;
        std::int32_t af_pitch_log2_y;
        std::int32_t ggc_blocks_x;
        std::int32_t ggc_blocks_y;
        std::int32_t ggc_planes;
        std::int32_t af_pattern_count;
        std::int32_t af_pattern_x[kMaxAfPatternEntries];
        std::int32_t af_pattern_y[kMaxAfPatternEntries];
        std::int32_t af_pattern_plane[kMaxAfPatternEntries];
        std::int32_t af_bright_thr;
        std::int32_t af_two_row;
        std::int32_t flat_enable;
        std::int32_t flat_v2_enable;
        std::int32_t af_susp_check_enable;
        Thrs flat_curve;
        Thrs flat_v2_curve;
        Thrs bp_thr_curve_flat;
        Thrs bp_thr_curve_dir;

        // Where one of these repeats a field from above, the one above counts.
        CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Regs_quarn_af_correction af_correction;
        CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Regs_quarn_suspicious suspicious;
        CSW_UBPC_QUARN_DIRECTION_V1P0B::Regs_quarn_direction direction;
        CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B::Regs_quarn_inter_channel_estimation inter_channel;
        CSW_UBPC_QUARN_BP_CORRECTION_V1P0B::Regs_quarn_bp_correction bp_correction;
        CSW_UBPC_QUARN_STATIC_V1P0C::Regs_quarn_static static_defects;
    };

    // What the flat tests of the AF phase read.
    struct FlatDetection {
        Thrs flat_curve;
        Thrs flat_v2_curve;
        quarnix::NeighbourOffsets nb_offset;
    };

    CSW_UBPC_QUARN_V2P1A();
    ~CSW_UBPC_QUARN_V2P1A();

    // Corrects `plane` in place. Returns 1, or 0 with the plane untouched if the AF grid does not fit.
    int Run_Slim_uBPC_quarn(std::uint16_t* plane, std::uint16_t* unused, std::uint8_t* otp_data,
                            std::uint16_t* pd_gain_map);

    // Hands `regs` out to the blocks.
    void Set_regs_value(Regs_Quarn* unused);
    void Set_common_regs_to_sub_regs();

    int Threshold_calculation(Thrs* curve, int level);

    void Get_Channel(std::uint16_t* out, int y, int x, int order);
    // 4 * channel + position within the 2x2 group, for a window one column wider than that of Get_NB.
    void Get_Channel(std::uint16_t* map, int up, int down, int left, int right, int y, int x, int order);
    void Get_NB(std::uint16_t* plane, std::int16_t* out, int up, int down, int left, int right, int y, int x);

    void BoundaryCopy(std::uint16_t* plane, int stride, int rows, int width, int unused, int margin);
    void BoundaryExtension(std::uint16_t* src, std::uint16_t* dst, int stride, int rows, int width,
                           int height, int margin);

    // One axis of the AF grid: the samples before its first block and after its last. Returns 0 if the frame
    // is no crop and does not hold exactly `block_count` blocks between two such offsets, and 1 otherwise.
    int CalcInitVal(int padded_size, int margin, int crop_start, int offset, int pitch_log2, int block_count,
                    int* first, int* last);

    // The two flat tests of ubpc/af/flat_area.h. One that is enabled and passes rebuilds the group's top
    // pair, with af_two_row both pairs, in the plane and, clamped, in `out`.
    bool FlatDetectionAndCorrectionForAF(std::int16_t* group, bool green, std::uint16_t* out);
    bool FlatDetectionAndCorrectionForAF_v2(std::int16_t* group, bool green, std::uint16_t* out);

    Regs_Quarn regs{};
    CSW_UBPC_QUARN_AF_CORRECTION_V2P0 af_corrector;
    CSW_UBPC_QUARN_SUSPCIOUS_V2P0 suspicious_detector;
    CSW_UBPC_QUARN_DIRECTION_V1P0B direction_estimator;
    CSW_UBPC_QUARN_INTER_CHANNEL_ESTIMATION_V1P0B inter_channel_estimator;
    CSW_UBPC_QUARN_BP_CORRECTION_V1P0B replacement;
    CSW_UBPC_QUARN_STATIC_V1P0C static_corrector;
    FlatDetection flat_detection{};
    void* wrapper_slot = nullptr;  // not read
};
