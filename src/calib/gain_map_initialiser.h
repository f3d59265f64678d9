// Turns the gain tables of the calibration block into gain maps, which hold one gain for each AF block.
#pragma once

#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1 {
public:
    CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1();
    ~CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1();

    // Fills `maps`, which holds map_count x map_height x map_width gains with 4096 = 1.0, and sets `status`.
    // Returns 0 if it interpolated the tables of `calib`; maps without a table then keep their content.
    // Returns 1 if it wrote unity maps instead, on bypass or for a block that cannot be used.
    // Either pointer may be null.
    int Run_Slim_uBPC_quarn_ggc_initialize(std::uint8_t* calib, std::uint16_t* maps);

    // One table's bytes to a grid of gains, and that grid to one map.
    void GainDecoding(std::uint16_t max, std::uint16_t min, std::uint8_t* bytes, std::uint16_t* grid);
    int GainMapInterp(std::uint16_t* grid, std::uint16_t* map);

    // The gain at (dy, dx) in the cell whose top-left grid point is (row, column). The skips move the cell's
    // other corners further away.
    int bilinearInterpolation(std::uint16_t* grid, int row, int column, int row_skip, int column_skip, int dy,
                              int dx);

    // Also clears `bypass` and `orientation`.
    void ggc_param(int length, int count, int width, int height);
    void Get_Status(int* out);
    const char* GetVersion();

    // Set by the caller.
    std::int32_t bypass = 0;        // exactly 1: unity maps
    std::int32_t orientation = 0;   // 1 mirrors the columns, 2 flips the rows, 3 does both
    std::int32_t calib_length = 0;  // in bytes
    std::int32_t map_count = 0;
    std::int32_t map_width = 0;
    std::int32_t map_height = 0;

    // Set by the run.
    std::int32_t grid_num_x = 0;
    std::int32_t grid_num_y = 0;
    std::int32_t grid_width = 0;  // distance between grid points, in map cells
    std::int32_t grid_height = 0;
    std::int32_t table_num = 0;
    std::int32_t offset_x = 0;  // centres the map on the grid
    std::int32_t offset_y = 0;
    std::int32_t status = 0;  // a GgcStatus
};
