// The packer: writes a frame of 16-bit samples in a packed line format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quarnix/export.h"

class QUARNIX_EXPORT CMIPI_PACK {
public:
    enum InputType : std::int32_t {
        MIPI_PACK_VORN = 0,  // MIPI RAW10
        MIPI_PACK_MTK = 1,
        MIPI_PACK_BRASK = 2,  // the pack12 layout
    };

    CMIPI_PACK();
    explicit CMIPI_PACK(InputType type);
    ~CMIPI_PACK();

    // Packs by input_type. Returns 1, or 0 for a type that does not exist.
    int Run(std::uint16_t* src, std::uint8_t* dst);

    // Each packs iWidth x iHeight samples, leaves the line padding as it was and returns 0.
    int mipi_pack_vorn(std::uint16_t* src, std::uint8_t* dst);
    int mipi_pack_mtk(std::uint16_t* src, std::uint8_t* dst);
    int mipi_pack_brask(std::uint16_t* src, std::uint8_t* dst);

    std::int32_t iWidth = 0;
    std::int32_t iHeight = 0;
    std::int32_t pad_modulo = 16;
    std::int32_t pack_bypass = 0;  // 1: Run writes nothing
    InputType input_type = MIPI_PACK_VORN;
};

// One of the eight row parts of a frame.
struct CMIPI_PACK_THREAD_ARG {
    std::int32_t part;
    const std::uint16_t* source;
    std::uint8_t* destination;
    std::int32_t width;
    std::int32_t height;
    const CMIPI_PACK* owner;
};

static_assert(offsetof(CMIPI_PACK, iWidth) == 0);
static_assert(offsetof(CMIPI_PACK, iHeight) == 4);
static_assert(offsetof(CMIPI_PACK, pad_modulo) == 8);
static_assert(offsetof(CMIPI_PACK, pack_bypass) == 12);
static_assert(offsetof(CMIPI_PACK, input_type) == 16);
static_assert(sizeof(CMIPI_PACK) == 20);

static_assert(offsetof(CMIPI_PACK_THREAD_ARG, part) == 0);
static_assert(offsetof(CMIPI_PACK_THREAD_ARG, source) == 8);
static_assert(offsetof(CMIPI_PACK_THREAD_ARG, destination) == 16);
static_assert(offsetof(CMIPI_PACK_THREAD_ARG, width) == 24);
static_assert(offsetof(CMIPI_PACK_THREAD_ARG, height) == 28);
static_assert(offsetof(CMIPI_PACK_THREAD_ARG, owner) == 32);
static_assert(sizeof(CMIPI_PACK_THREAD_ARG) == 40);

// Each takes a CMIPI_PACK_THREAD_ARG and returns null.
QUARNIX_EXPORT void* RunHW_threadworker_pack(void* argument);
QUARNIX_EXPORT void* RunHW_threadworker_mtk_pack(void* argument);
QUARNIX_EXPORT void* RunHW_threadworker_pack_brask(void* argument);
