// Steps of the camera chain that this library does not carry out. Hosts link against them; at most they
// announce themselves in a verbose log.
#pragma once

#include <cstdint>

#include "api/stages.h"

// The methods leave the parameters they ignore unnamed. Their types must stay even so, since they
// are part of the exported names that a host links against.
class QUARNIX_EXPORT CFA_xtalk {
public:
    int Run(Initialization_input* input, Port_params*, Initialization_output*);
    int RunHW(std::int16_t*, std::uint16_t*, int, int, int, int, int, int, int*);
};

class QUARNIX_EXPORT AF_iden {
public:
    int Run(Initialization_input* input, Port_params*, Initialization_output*);
};

// Run sets voka_xtalk_status to 0 unless the frame is cancelled.
class QUARNIX_EXPORT VOKA_xtalk_init {
public:
    int Run(Initialization_input* input, Port_params*, Initialization_output* output);
};

class QUARNIX_EXPORT SENSOR_xtalk_init {
public:
    int Run(Initialization_input*, Port_params*, Initialization_output*);
};

// Has no data, so the frame entries create one on the spot for each call.
class QUARNIX_EXPORT VOKA_xtalk_correction {
public:
    int Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*);
};

class QUARNIX_EXPORT Mirrorflip {
public:
    int Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*);
};

class QUARNIX_EXPORT RGB_upscaler {
public:
    int Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*);
};

class QUARNIX_EXPORT Pack12_unpack {
public:
    void Init(int, int);
    void DeInit();
    int Run(std::uint8_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*);

    // Gives the object its fixed size; DeInit sets it back to 0.
    std::int64_t word = 0;
};

class QUARNIX_EXPORT BLD {
public:
    void Init(int, int, Initialization_input*);
    void DeInit();
    int Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*);

    std::int64_t word = 0;
};

class QUARNIX_EXPORT SW_LSC {
public:
    void Init();
    void DeInit();
    int Run(std::uint16_t*, float*, Run4pixelproc_input*, Port_params*, RTA_params*);

    std::int64_t word = 0;
};

class QUARNIX_EXPORT SW_DRC_DSTR {
public:
    void Init();
    void DeInit();
    int Run(float*, float*, float*, float*, float*, Run4pixelproc_input*, Port_params*, RTA_params*);

    std::int64_t word = 0;
};

// The spelling Deinit, unlike DeInit in the classes above, is part of the exported name and must
// stay. Run and dl_init return 1.
class QUARNIX_EXPORT SW_RTA {
public:
    void Init(Initialization_input*, Port_params*, RTA_params*);
    void Deinit();
    int Run(Run4pixelproc_input*, RTA_params*);
    int dl_init(Run4pixelproc_input*, RTA_params*);

    std::int64_t word = 0;
};

// A host that creates such an object reserves the size it was built with. Another data member or a
// first virtual method would make the library and that host disagree, so it stops the build here.
static_assert(sizeof(Pack12_unpack) == 8);
static_assert(sizeof(BLD) == 8);
static_assert(sizeof(SW_LSC) == 8);
static_assert(sizeof(SW_DRC_DSTR) == 8);
static_assert(sizeof(SW_RTA) == 8);
