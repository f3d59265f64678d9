// The unpacker: turns the host's frame into a padded plane of 16-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/margin.h"
#include "quarnix/export.h"

class QUARNIX_EXPORT CMIPI_UNPACK_V0P1 {
public:
    CMIPI_UNPACK_V0P1();
    ~CMIPI_UNPACK_V0P1();

    // Each fills (width + 2 * margin) x (height + 2 * margin) samples at `dst` and returns 1.
    // Run chooses among the others by input_pack_type.
    int Run(void* src, std::uint16_t* dst, std::uint16_t* unused, int width, int height);
    int Run_mipi_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* unused, int width, int height);
    int Run_pack12_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* unused, int width,
                          int height);
    int Run_mtk_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* unused, int width, int height);
    int Run_norm(std::uint16_t* src, std::uint16_t* dst, std::uint16_t* unused, int width, int height);

    std::int32_t raw_bits = 10;  // not read
    std::int32_t pad_modulo = 16;
    std::int32_t input_pack_type = 0;
    std::int32_t pedestal = 0;  // not read: samples arrive unchanged
    std::int32_t margin = 0;
    std::int32_t pad_mirror_shift = quarnix::kColourPhaseShift;
    std::int32_t pad_fill_enable = 1;  // 0 leaves the margins as they were
};

// One of the sixteen row parts of a frame.
struct CMIPI_UNPACK_THREAD_ARG {
    const CMIPI_UNPACK_V0P1* owner;
    std::int32_t part;
    const void* source;
    std::uint16_t* destination;
    std::int32_t width;
    std::int32_t height;
    std::int32_t margin;
};

static_assert(offsetof(CMIPI_UNPACK_V0P1, raw_bits) == 0);
static_assert(offsetof(CMIPI_UNPACK_V0P1, pad_modulo) == 4);
static_assert(offsetof(CMIPI_UNPACK_V0P1, input_pack_type) == 8);
static_assert(offsetof(CMIPI_UNPACK_V0P1, pedestal) == 12);
static_assert(offsetof(CMIPI_UNPACK_V0P1, margin) == 16);
static_assert(offsetof(CMIPI_UNPACK_V0P1, pad_mirror_shift) == 20);
static_assert(offsetof(CMIPI_UNPACK_V0P1, pad_fill_enable) == 24);
static_assert(sizeof(CMIPI_UNPACK_V0P1) == 28);

static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, owner) == 0);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, part) == 8);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, source) == 16);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, destination) == 24);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, width) == 32);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, height) == 36);
static_assert(offsetof(CMIPI_UNPACK_THREAD_ARG, margin) == 40);
static_assert(sizeof(CMIPI_UNPACK_THREAD_ARG) == 48);

// Each takes a CMIPI_UNPACK_THREAD_ARG and returns null.
QUARNIX_EXPORT void* RunHW_threadworker_unpack(void* argument);
QUARNIX_EXPORT void* RunHW_threadworker_pack12(void* argument);
QUARNIX_EXPORT void* RunHW_threadworker_mtk(void* argument);
QUARNIX_EXPORT void* RunHW_threadworker_norm(void* argument);
