// Finds the pixels of an 8x8 patch that stand apart from their own colour channel: zeros, which are known
// defects, and small clusters at the channel's dark or bright end. Calls only read the object, so any number
// of threads may share one.
#pragma once

#include <array>
#include <cstdint>

#include "quarnix/export.h"
#include "ubpc/threshold_curve.h"

namespace quarnix {

// For the single steps: where the pixels of each ChannelClass lie from the top-left centre pixel.
inline constexpr std::array<std::array<int, 16>, 4> susp_channel_offsets = {{
    {-27, -24, -23, -20, -3, 0, 1, 4, 5, 8, 9, 12, 29, 32, 33, 36},
    {-26, -25, -22, -21, -2, -1, 2, 3, 6, 7, 10, 11, 30, 31, 34, 35},
    {-19, -16, -15, -12, -11, -8, -7, -4, 13, 16, 17, 20, 21, 24, 25, 28},
    {-18, -17, -14, -13, -10, -9, -6, -5, 14, 15, 18, 19, 22, 23, 26, 27},
}};

// The groups that the prefilter screens in one call.
constexpr int kTileGroups = 16;
constexpr int kTileWidth = 2 * kTileGroups;

}  // namespace quarnix

class QUARNIX_EXPORT CSW_UBPC_QUARN_SUSPCIOUS_V2P0 {
public:
    struct Regs_quarn_suspicious {
        std::int32_t unused0;
        quarnix::CurveKnots thr_iter1;  // how far a cluster reaches from the darkest or brightest pixel
        std::int32_t second_iter_enable;
        quarnix::CurveKnots thr_iter2;
        std::int32_t max_cluster_iter1;  // a larger cluster is part of the scene
        std::int32_t max_cluster_iter2;
        std::int32_t marker_full_scale;  // a mark is 1023 instead of 1
    };

    CSW_UBPC_QUARN_SUSPCIOUS_V2P0();
    explicit CSW_UBPC_QUARN_SUSPCIOUS_V2P0(Regs_quarn_suspicious* values);
    ~CSW_UBPC_QUARN_SUSPCIOUS_V2P0();

    void Set_regs_value(Regs_quarn_suspicious* values);

    // Fills `susp_map` with the zeros of the whole patch and the clusters of its centre channel. If that
    // marks a centre pixel and `centre_only` is 0, also marks the clusters of the other channels, and writes
    // each channel's mean over its unmarked quarter samples in the order of quarnix::ChannelClass.
    void Run_Slim_uBPC_quarn_suspicious(std::int16_t* patch, std::uint16_t* unused, int centre_only,
                                        std::int16_t* susp_map, int* channel_means);
    // The same with a second iteration, if enabled, over what the first has left unmarked.
    void Run_Slim_uBPC_quarn_suspicious_v2(std::int16_t* patch, std::uint16_t* unused, int centre_only,
                                           std::int16_t* susp_map, int* channel_means);

    // Screens the 16 groups of the 2x32 tile at (y, x) on 8-bit values, and sets the flag of each to 1 if it
    // deserves a detection, else to 0. The curves come as four quarnix::CurveLine each. Reads the rows y - 3
    // to y + 4 from column x - 3 to x + 35.
    void Run_Slim_uBPC_quarn_suspicious_8bit_2x32(std::uint16_t* plane, int y, int x, int* unused,
                                                  std::uint32_t* slope_a, std::uint32_t* intercept_a,
                                                  std::uint32_t* slope_b, std::uint32_t* intercept_b,
                                                  std::uint8_t* group_flags, int stride);

    // The steps of a detection one by one. `values` and `map` point at the top-left centre pixel of a patch
    // of quarter samples and of its marks, and offsets count from there. `zeros` and `excluded` are added to.
    void Mark_static_BPs_as_susp(std::int16_t* values, std::int16_t* map);
    void Find_min_max(std::int16_t* values, int* offsets, int count, int* min, int* max);
    void Find_min_max_2nd_iter(std::int16_t* values, std::int16_t* map, int* offsets, int count, int* min,
                               int* max);
    void Semi_clustering(std::int16_t* values, int min, int max, int thr, int* offsets, int count,
                         int* dark_count, int* dark_list, int* bright_count, int* bright_list, int* sum,
                         int* zeros);
    void Semi_clustering_2nd_iter(std::int16_t* values, std::int16_t* map, int min, int max, int thr,
                                  int* offsets, int count, int* dark_count, int* dark_list, int* bright_count,
                                  int* bright_list, int* sum, int* excluded);
    // Called on its own, it goes by the first iteration's size limit.
    void Mark_susp_pixels(std::int16_t* values, int count, int* list, int* sum, int excluded,
                          std::int16_t* map, int* mean);

    Regs_quarn_suspicious regs{};
};
