// The remosaic converter: holds the parameters of a frame, derives its curves and dither tables, and hands
// them to the generated pipeline. Its reference stages compute the same result in plain C++.
#pragma once

#include <cstdint>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "quarnix/export.h"

class QUARNIX_EXPORT QRX_Bayer_Converter_v13kq8_core_opt {
public:
    static constexpr int kLfsrTableSize = 13062;
    static constexpr int kBandRows = 4;

    // Builds the dither tables, for frames of up to `height` rows.
    QRX_Bayer_Converter_v13kq8_core_opt(int width, int height);
    // Has no dither tables, and so serves only for the bypass.
    QRX_Bayer_Converter_v13kq8_core_opt();
    ~QRX_Bayer_Converter_v13kq8_core_opt();
    QRX_Bayer_Converter_v13kq8_core_opt(const QRX_Bayer_Converter_v13kq8_core_opt&) = delete;
    QRX_Bayer_Converter_v13kq8_core_opt& operator=(const QRX_Bayer_Converter_v13kq8_core_opt&) = delete;

    const char* GetVersion();

    // One frame, from a plane with m_margin samples on every side into width x height samples. Returns 1.
    int RunHW(std::uint16_t* padded, std::uint16_t* out, int width, int height);
    // Derives the inverse gains, curves and offset tables from the parameters. Returns 1.
    int RunHAL();
    // Runs the pipeline of m_pix_order. A frame that it cannot take is logged and leaves `out` alone.
    void BayerCPU(std::int16_t* padded, std::uint16_t* out);

    // Processor seconds that RunHW last spent in RunHAL.
    float getProcTime(char* label);

    int GetNextLFSR_10b(int state);
    // y0 + (y1 - y0) * (x - x0) / 2^shift, rounded down.
    std::uint16_t LinearInterp(std::uint16_t x, std::uint16_t x0, std::uint16_t shift, std::uint16_t y0,
                               std::uint16_t y1);

    // Debug dumps of bare 16-bit samples, without any margin. They return 1, or 0 if the file is not
    // complete.
    int rawFileWrite(std::uint16_t* plane, char* path, int pitch, int rows, int margin);
    int rawFileWrite(std::int16_t* plane, char* path, int pitch, int rows, int margin);
    int rawFileWrite(std::uint16_t* plane, char* path, int width, int height);
    int rawFileWrite(std::int16_t* plane, char* path, int width, int height);

    // The reference stages (reference/), in the order in which they chain. They need RunHAL to have run.
    // Unless a size is given, every plane and direction map is m_pad_width x m_pad_height. A stage leaves a
    // border of the plane alone, and any unit whose window would reach outside it.

    // Copies a frame into the middle of `padded` and mirrors it into the margins, keeping the colour phase.
    void PadProc(std::uint16_t* padded, std::uint16_t* frame, int width, int height, int margin);
    void UnPadProc(std::uint16_t* frame, std::uint16_t* padded, int width, int height, int margin);

    // Writes DIR_FLAT over every flat group, and nothing else. The plane is not white-balanced yet.
    void FlatDetection_dev(std::uint8_t* direction_map, std::uint16_t* plane);
    // Removes the black level and scales red and blue, in place.
    void WBGainProc(std::int16_t* plane);

    // Gives a direction to every pixel of the red and blue groups that are not marked flat.
    void CalDir_coarse(std::uint8_t* direction_map, std::int16_t* plane);
    // The same for one group; both pointers address its top-left pixel.
    void cal_dir10x10_wb(std::uint8_t* direction_map, std::int16_t* plane);
    // The index of the smallest of four costs; the later one wins a tie.
    int GetDirDecision_min(unsigned int* costs);

    // Estimates green everywhere, red minus green at red samples and blue minus green at blue ones.
    void EstGUV_onRB(std::uint8_t* direction_map, std::int16_t* plane, std::int16_t* green,
                     std::int16_t* diff_u, std::int16_t* diff_v);
    // The green of the upper-left, upper-right, lower-left and lower-right pixel of a green group, then of a
    // red or blue group. Only the low 16 bits of a result carry the estimate.
    int Case_Green_UL(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_Green_UR(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_Green_DL(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_Green_DR(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_48(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_59(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_610(std::uint8_t* code, std::int16_t* centre, int dither);
    int Case_711(std::uint8_t* code, std::int16_t* centre, int dither);

    // The next three write only where the output is red or blue. First both differences are completed there;
    // then each position gets a weight for its colour, 1024 being all of it; then the weights are smoothed.
    void Interpolation_UV(std::int16_t* diff_u, std::int16_t* diff_v);
    void GetDesatW(std::int16_t* weight, std::int16_t* diff1, std::int16_t* diff2, std::int16_t* green);
    void boxfilter(std::int16_t* smoothed, std::int16_t* weight);

    // Writes the Bayer frame of m_width x m_height samples, in any colour order. `spare` is not read.
    void EstRGB(std::uint16_t* out, std::int16_t* green, std::int16_t* diff_u, std::int16_t* diff_v,
                std::int16_t* spare, std::int16_t* weight);

    std::int64_t m_clock_start = 0;
    std::int64_t m_clock_end = 0;
    int m_width = 0;
    int m_height = 0;
    int m_pad_width = 0;
    int m_pad_height = 0;

    int m_half_dir_same_th = 165;
    int m_half_dir_diff_th = 220;
    int m_half_dir_hv_power = 64;
    int m_half_dir_str_sum = 2000;
    int m_half_dir_diff_max = 1536;
    int m_desat_w1[3] = {100, 350, 650};       // floor, x1, x2
    int m_desat_w2[4] = {1024, 200, 50, 150};  // y2, y1, x1, x2
    int m_bypass = 0;
    int m_wb_bypass = 0;
    int m_pix_order = 0;
    int m_intrach_wmult = 8;
    int m_sharech_wmult = 16;
    int m_interch_wmult = 8;
    int m_margin = quarnix::kMargin;
    int m_GhpfHVg = 4;
    int m_GhpfSBg = 4;
    int m_pedestal_in = 64;
    int m_pedestal_out = 64;
    int m_wb_gr = quarnix::kUnityGain;
    int m_wb_gb = quarnix::kUnityGain;
    int m_wb_r = quarnix::kUnityGain;
    int m_wb_b = quarnix::kUnityGain;

    // Written by RunHAL.
    int m_clamp_max = 0;
    int m_out_clamp_max = 0;
    int t_pedestal_in = 0;
    int t_pedestal_out = 0;
    int t_iwb_gr = 0;  // 2^20 / gain
    int t_iwb_gb = 0;
    int t_iwb_r = 0;
    int t_iwb_b = 0;

    // Red, green and blue, each at the levels 32, 64, 128, 256, 512 and 1024.
    int m_flat_knots[18] = {4, 6, 9, 13, 20, 30, 4, 6, 9, 13, 20, 30, 4, 6, 9, 13, 20, 30};
    int flat_detect_mode = 1;
    int Rd = 1721;
    int Bd = 1721;
    int RGd = 2910;
    int BGd = 2910;

    // Written by RunHAL; the flatness curves only while flat_detect_mode is non-zero.
    std::uint16_t Flat_LUT_G[1024] = {};
    std::uint16_t Flat_LUT_R[1024] = {};
    std::uint16_t Flat_LUT_B[1024] = {};
    std::uint16_t DesatW1_LUT[1024] = {};
    std::uint16_t DesatW2_LUT[1024] = {};
    int m_col_start = 0;  // where a unit of colour order 0 starts in the padded plane
    int m_row_start = 0;
    int m_diag_phase = 0;              // which checkerboard of the output carries red and blue
    int m_win9_offsets[10][10] = {};   // [dx + 3][dy + 3]
    int m_win10_offsets[10][10] = {};  // [dx + 4][dy + 4]

    // The last dither state that a reference stage used.
    int m_lfsr_state = 0;

    // Owned. A seed table holds, for each band of four rows, where in h_lfsr its dither starts.
    std::uint16_t* v_seed_c1 = nullptr;
    std::uint16_t* v_seed_c2 = nullptr;
    std::uint16_t* v_seed_c3 = nullptr;
    std::uint16_t* v_seed_g = nullptr;
    std::uint16_t* m_v_seed_wb = nullptr;
    std::int16_t* h_lfsr = nullptr;

private:
    int seededRows_ = 0;  // padded rows that the seed tables cover
};
