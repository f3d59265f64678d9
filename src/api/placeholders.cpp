/*
 * Gives fixed answers for the steps that are not carried out, so that a host's chain can call them
 * and go on with the samples it had. No method here reads or writes a plane or the tuning. The
 * ones that speak do so through one helper, which keeps quiet in a cancelled frame or without
 * MODE_VERBOSE. The results are 0 except in SW_RTA, and the only things written are one status in
 * the output record and the objects' own words.
 */
#include "api/placeholders.h"

#include "api/cancel.h"
#include "platform/log.h"

using namespace quarnix;

namespace {

constexpr const char* kNoUnpacker = "[ERROR] mipi_unpack is not defined!\n";

// Takes the logger as an argument so that the caller picks the level, and the bare mode because
// the RunHW members have no record. The constant 0 lets a caller return the call itself.
int announce(void (*log)(const char*, ...), std::int32_t mode, const char* line) {
    if (!is_flushed() && hasMode(mode, MODE_VERBOSE)) {
        // Passed as an argument and not as the format, so a percent sign in a line would be
        // printed as it is.
        log("%s", line);
    }
    return 0;
}

}  // namespace

// Speaks only when the host switched the step off; with cfa_xtalk_enable set it returns 0 without
// a line.
int CFA_xtalk::Run(Initialization_input* input, Port_params*, Initialization_output*) {
    return input->cfa_xtalk_enable == 0 ? announce(logInfo, input->mode, "Xtalk bypass!\n") : 0;
}

int CFA_xtalk::RunHW(std::int16_t*, std::uint16_t*, int, int, int, int, int, int, int*) {
    return 0;
}

int AF_iden::Run(Initialization_input* input, Port_params*, Initialization_output*) {
    return announce(logInfo, input->mode, "AF_iden bypass!\n");
}

int VOKA_xtalk_init::Run(Initialization_input* input, Port_params*, Initialization_output* output) {
    // Tested here as well as in announce, because the status must stay untouched in a cancelled
    // frame.
    if (is_flushed()) {
        return 0;
    }
    output->voka_xtalk_status = 0;
    return announce(logInfo, input->mode, "voka_xtalk init bypass!\n");
}

int SENSOR_xtalk_init::Run(Initialization_input*, Port_params*, Initialization_output*) {
    return 0;
}

// Both frame entries pass the work plane as source and destination, so doing nothing already
// leaves the right samples in place. A caller with two different planes would find the second
// unchanged.
int VOKA_xtalk_correction::Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*) {
    return announce(logError, frame->mode, "voka_xtalk_cor bypass!\n");
}

int Mirrorflip::Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*) {
    return 0;
}

int RGB_upscaler::Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*) {
    return 0;
}

void Pack12_unpack::Init(int, int) {}

// Owns nothing that needs freeing, so a second call changes nothing more.
void Pack12_unpack::DeInit() {
    word = 0;
}

int Pack12_unpack::Run(std::uint8_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*) {
    return announce(logError, frame->mode, "[ERROR]pack12_unpack is not defined!\n");
}

void BLD::Init(int, int, Initialization_input*) {}

void BLD::DeInit() {
    word = 0;
}

int BLD::Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*) {
    return 0;
}

void SW_LSC::Init() {}

void SW_LSC::DeInit() {
    word = 0;
}

int SW_LSC::Run(std::uint16_t*, float*, Run4pixelproc_input*, Port_params*, RTA_params*) {
    return 0;
}

void SW_DRC_DSTR::Init() {}

void SW_DRC_DSTR::DeInit() {
    word = 0;
}

int SW_DRC_DSTR::Run(float*, float*, float*, float*, float*, Run4pixelproc_input*, Port_params*,
                     RTA_params*) {
    return 0;
}

void SW_RTA::Init(Initialization_input*, Port_params*, RTA_params*) {}

void SW_RTA::Deinit() {
    word = 0;
}

// Returns 1, as dl_init does, where the other placeholders return 0.
int SW_RTA::Run(Run4pixelproc_input*, RTA_params*) {
    return 1;
}

int SW_RTA::dl_init(Run4pixelproc_input*, RTA_params*) {
    return 1;
}

// Not the working unpacker: Run_v2 is the member that fills a plane.
int Mipi_unpack::Run(std::uint16_t*, std::uint16_t*, Run4pixelproc_input* frame, Port_params*) {
    return announce(logError, frame->mode, kNoUnpacker);
}

int Mipi_unpack::RunHW(std::uint16_t*, std::uint16_t*, int, int, int mode, int, int*, int*, int*, int*, int,
                       int, std::uint16_t*) {
    return announce(logError, mode, kNoUnpacker);
}

// Differs from the working overload just in its float destination, so changing the type of that
// argument in a call silently changes which one runs.
int Remosaic::Run(std::uint16_t*, float*, Run4pixelproc_input*, Run4pixelproc_output*, Port_params*) {
    return 0;
}

int Remosaic::Run(std::uint16_t*, std::uint16_t*, std::uint16_t*, Run4pixelproc_input*, Port_params*,
                  Settings_TFL*, int, int, int, std::uint8_t*) {
    return 0;
}

int Remosaic::Run(std::uint16_t*, std::uint8_t*, float*, float*, float*, float*, Run4pixelproc_input*,
                  Port_params*, RTA_params*) {
    return 0;
}

int Remosaic::RunHW(std::uint16_t*, std::uint16_t*, int, int, int mode, int, int*, int*, int*, int*, int, int,
                    int, int, int) {
    return announce(logError, mode, "[ERROR] remosaic is not defined!\n");
}
