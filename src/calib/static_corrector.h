// Acts on the defects that the sensor lists in its defect pages.
#pragma once

#include <cstdint>
#include <vector>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_STATIC_V1P0C {
public:
    struct Regs_quarn_static {
        std::int32_t pix_order;
        std::int32_t margin;
        std::int32_t af_flip;
        std::int32_t pedestal;
        std::int32_t wb_rgain;
        std::int32_t wb_grgain;
        std::int32_t wb_bgain;
        std::int32_t crop_enable;
        std::int32_t static_reserved[4];
        std::int32_t otp_base_enable;
        std::int32_t otp_offset_x;
        std::int32_t otp_offset_y;
        std::int32_t startX;
        std::int32_t startY;
        std::int32_t orgWidth;
        std::int32_t orgHeight;
        std::int32_t cluster_low_threshold;
        std::int32_t cluster_low_lift;
        std::int32_t sim_use_gains;
        std::int32_t sim_skip_correction;
        char sim_pattern_path[1024];
        std::int32_t sim_step_x;
        std::int32_t sim_step_y;
        std::int32_t sim_start_x;
        std::int32_t sim_start_y;
        std::int32_t sim_mode64;
        std::int32_t otp_size;
    };

    struct ImageData_static {
        std::int32_t pad_width;
        std::int32_t pad_height;
        std::int32_t iWidth;
        std::int32_t iHeight;
        std::int32_t stride;
        std::int32_t rows;
    };

    struct Position {
        std::int32_t x;
        std::int32_t y;

        bool operator==(const Position&) const = default;
    };

    // One defect page. An entry lists the pixels of a single defect or of a cluster.
    struct Decoded_OTP {
        std::int32_t otp_count = 0;
        std::int32_t otp_base_x = 0;
        std::int32_t otp_base_y = 0;
        std::int32_t otp_page_type = 0;
        std::vector<std::vector<Position>> otp_entries;
        std::vector<Position> otp_centres;  // one for each entry of a cluster page, once it is adjusted
    };

    CSW_UBPC_QUARN_STATIC_V1P0C();
    CSW_UBPC_QUARN_STATIC_V1P0C(Regs_quarn_static* values, ImageData_static* sizes);
    ~CSW_UBPC_QUARN_STATIC_V1P0C();

    void Set_regs_value(Regs_quarn_static* values);
    void Set_imgdata_value(ImageData_static* sizes);

    // The stages work on padded planes of `rows` x `stride` samples. `otp_data` holds `otp_size` bytes of
    // pages, whatever their content; null stands for no pages.

    // Writes 0, the mark of a known defect, at every listed single defect outside the clusters' windows.
    void Run_Slim_uBPC_quarn_static(std::uint16_t* plane, std::uint8_t* otp_data);

    // Repairs the listed clusters, reading `in` and writing `out`. The two may be one plane.
    void Run_Slim_uBPC_quarn_cluster_static(std::uint16_t* in, std::uint16_t* out, std::uint8_t* otp_data);

    // Test modes: stamp a grid of clusters into both planes and repair them in both. The first takes its
    // pattern and grid from the sim_ registers, the second has them built in.
    void Run_Slim_uBPC_quarn_cluster_static_sim(std::uint16_t* in, std::uint16_t* out, std::uint8_t* unused);
    void Run_Slim_uBPC_quarn_cluster_static_base(std::uint16_t* in, std::uint16_t* out, std::uint8_t* unused);

    // Appends the entries of a 64-byte page to `out`, in read-out coordinates of the whole sensor.
    void OTPDecode(std::uint8_t* page, Decoded_OTP* out);
    // Drops the entries at or beyond the frame's border and moves the others into frame coordinates.
    void Adjust_OTP_data(Decoded_OTP* otp);
    int Get_OTP_page_type(std::uint8_t* page);

    void Get_NB(std::uint16_t* plane, std::int16_t* out, int stride, int up, int down, int left, int right,
                int y, int x);
    void Get_Channel(std::uint16_t* out, int y, int x, int order);

    Regs_quarn_static regs{};
    ImageData_static image{};
};
