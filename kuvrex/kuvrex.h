// Kuvrex repairs clusters of defective pixels, one 16x16 window of the 2x2-grouped mosaic at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#define KUVREX_EXPORT __attribute__((visibility("default")))

// There is one repair and nothing to tune, so no field is read.
struct SCBPC_params_init {
    std::uint8_t init_flag;
    std::int32_t init_mode;
    std::int32_t init_arg1;
    std::int32_t init_arg2;
};

// One window. It starts on an odd row and an odd column of the mosaic, so its top-left cell is the last of a
// 2x2 group. The three arrays hold 256 cells each, row by row.
struct SCBPC_params_run {
    // The top-left cell's channel, in the low two bits: 0 the green beside red, 1 red, 2 blue, 3 the other
    // green.
    std::int32_t win_phase;
    // White-balance gains relative to green. One that is not a positive, finite number counts as 1.
    float ratio_r;
    float ratio_g;
    float ratio_b;
    std::int32_t run_mode;  // not read
    float* win_values;      // samples of 0..1023 with black at 64; only read
    float* win_mask;        // anything but 0 marks a defective cell; only read
    float* win_output;
};

static_assert(offsetof(SCBPC_params_init, init_flag) == 0);
static_assert(offsetof(SCBPC_params_init, init_mode) == 4);
static_assert(offsetof(SCBPC_params_init, init_arg1) == 8);
static_assert(offsetof(SCBPC_params_init, init_arg2) == 12);
static_assert(sizeof(SCBPC_params_init) == 16);

static_assert(offsetof(SCBPC_params_run, win_phase) == 0);
static_assert(offsetof(SCBPC_params_run, ratio_r) == 4);
static_assert(offsetof(SCBPC_params_run, ratio_g) == 8);
static_assert(offsetof(SCBPC_params_run, ratio_b) == 12);
static_assert(offsetof(SCBPC_params_run, run_mode) == 16);
static_assert(offsetof(SCBPC_params_run, win_values) == 24);
static_assert(offsetof(SCBPC_params_run, win_mask) == 32);
static_assert(offsetof(SCBPC_params_run, win_output) == 40);
static_assert(sizeof(SCBPC_params_run) == 48);

// Makes the library ready and returns 1. Calls do not nest: one SCBPC_quarn_deinit undoes them all.
KUVREX_EXPORT int SCBPC_quarn_init(SCBPC_params_init& params);

// Fills `win_output` with 256 values of 0..1023, estimates at the defective cells and the samples elsewhere,
// and returns 1. Returns 0 and writes nothing when the library is not ready, an array is null, or one of the
// three colours has no healthy cell. The result is the same, bit for bit, on every processor.
KUVREX_EXPORT int SCBPC_quarn_run(SCBPC_params_run& params);

KUVREX_EXPORT void SCBPC_quarn_deinit();
