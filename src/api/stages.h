// The wrappers of the working stages. Each translates the host's records for its stage and runs it.
// Run members return 0, and do nothing in a cancelled frame unless noted.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quarnix/export.h"
#include "quarnix/records.h"
#include "quarnix/tuning.h"

class CMIPI_UNPACK_V0P1;
class QRX_Bayer_Converter_v13kq8_core_opt;
struct RTA_params;
struct Settings_TFL;

class QUARNIX_EXPORT GGC_init {
public:
    int Run(Initialization_input* input, Port_params* tuning, Initialization_output* output);
};

class QUARNIX_EXPORT Mipi_unpack {
public:
    void Init(int, int);
    void DeInit();
    // Runs even in a cancelled frame.
    int Run_v2(std::uint8_t* src, std::uint16_t* dst, Run4pixelproc_input* frame, Port_params* tuning);

    // Placeholders.
    int Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*);
    int RunHW(std::uint16_t*, std::uint16_t*, int, int, int mode, int, int*, int*, int*, int*, int, int,
              std::uint16_t*);

    CMIPI_UNPACK_V0P1* unpacker = nullptr;  // owned from Init to DeInit
    std::int64_t word = 0;
};

class QUARNIX_EXPORT BPC {
public:
    // Starts the cluster corrector and returns its result.
    int Init(int, int, Initialization_input*, Port_params*);
    void DeInit();
    // Corrects the padded plane in place.
    int Run(std::uint16_t* plane, std::uint16_t*, Run4pixelproc_input* frame, Port_params* tuning);

    // Copies the padded plane of a width x height frame uncorrected, if given both planes.
    int RunHW(std::uint16_t* src, std::uint16_t* dst, int width, int height, int mode, int, int*, int*, int*,
              int*, int, std::uint16_t*);

    std::int64_t word = 0;
    void* slot = nullptr;  // owned, but nothing fills it
};

class QUARNIX_EXPORT Remosaic {
public:
    void Init(int width, int height, Initialization_input*);
    void DeInit();
    // From the padded plane `src` into iWidth x iHeight samples.
    int Run(std::uint16_t* src, std::uint16_t* dst, Run4pixelproc_input* frame, Run4pixelproc_output*,
            Port_params* tuning);
    // The same, returning whether the frame got as far as the converter.
    QUARNIX_LOCAL bool runUnlessCancelled(std::uint16_t* src, std::uint16_t* dst,
                                          const Run4pixelproc_input& frame, const Port_params& tuning);

    // Placeholders.
    int Run(std::uint16_t*, float*, Run4pixelproc_input*, Run4pixelproc_output*, Port_params*);
    int Run(std::uint16_t*, std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*, Settings_TFL*,
            int, int, int, std::uint8_t*);
    int Run(std::uint16_t*, std::uint8_t*, float*, float*, float*, float*, Run4pixelproc_input*, Port_params*,
            RTA_params*);
    int RunHW(std::uint16_t*, std::uint16_t*, int, int, int mode, int, int*, int*, int*, int*, int, int, int,
              int, int);

    QRX_Bayer_Converter_v13kq8_core_opt* converter = nullptr;  // owned from Init to DeInit
};

class QUARNIX_EXPORT Mipi_pack {
public:
    int Run(std::uint16_t* src, std::uint8_t* dst, Run4pixelproc_input* frame, Port_params*);
};

// The context's objects are exported, so their layouts are fixed.
static_assert(offsetof(Mipi_unpack, unpacker) == 0);
static_assert(offsetof(Mipi_unpack, word) == 8);
static_assert(sizeof(Mipi_unpack) == 16);
static_assert(offsetof(BPC, word) == 0);
static_assert(offsetof(BPC, slot) == 8);
static_assert(sizeof(BPC) == 16);
static_assert(offsetof(Remosaic, converter) == 0);
static_assert(sizeof(Remosaic) == 8);

namespace quarnix {

constexpr bool hasMode(std::int32_t mode, ModeBit bit) {
    return (mode & bit) != 0;
}

}  // namespace quarnix
