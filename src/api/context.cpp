/*
 * Holds the process-wide context and runs its life cycle. Set-up first tears down any context
 * still alive, checks the records, allocates the work plane, lets the initial stages run over the
 * records, and then starts the long-lived stages. The frame capacity is stored last and cleared
 * first, so it tells whether a context is ready.
 */
#include "api/context.h"

#include <utility>

#include "api/cancel.h"
#include "base/mosaic.h"
#include "calib/page_copy.h"
#include "platform/log.h"
#include "quarnix/quarnix.h"

std::uint16_t* pTmpOutBuffer0;
std::uint16_t* pTmpOutBuffer1;
Mipi_unpack mipi_unpack;
BPC qrx_dspcl;
Remosaic remosaic;
BLD bld;
int LoggingMacro;
int Algo_base::sflash_is_enable;
// Until a set-up nulls it, the word is the enable flag itself, so the pointer has something valid
// to point to.
int* Algo_base::spflash_status = &Algo_base::sflash_is_enable;

// Hosts link against these; the library itself never touches them.
QUARNIX_EXPORT int m_dsp_offload;
QUARNIX_EXPORT std::uint16_t* pinG;
QUARNIX_EXPORT std::uint16_t* pTmp_copy;
QUARNIX_EXPORT std::uint16_t* pTmpAFBuffer0;
QUARNIX_EXPORT std::uint16_t* pTmpBuffer0;
QUARNIX_EXPORT std::uint16_t* p_AuxBuffer1;
QUARNIX_EXPORT std::uint16_t* p_AuxBuffer2;
QUARNIX_EXPORT std::uint16_t* p_AuxBuffer3;
QUARNIX_EXPORT std::uint16_t* p_AuxBuffer4;
QUARNIX_EXPORT float* pFTmpOutBuffer0;
QUARNIX_EXPORT RTA_params* rta_param;
QUARNIX_EXPORT SW_RTA rta;
QUARNIX_EXPORT SW_LSC sw_lsc;
QUARNIX_EXPORT SW_DRC_DSTR sw_drc_dstr;
QUARNIX_EXPORT Pack12_unpack pack12_unpack;

namespace quarnix {
namespace {

// Both planes are larger than a frame needs. A host that fills the work plane may rely on its size.
constexpr int kWorkPlaneSlack = 4 * kMargin;
constexpr int kOutputPlaneSlack = 2 * kMargin;

FrameSize capacity;

// The 64-bit slack widens both sums before they are multiplied, so even the largest int sides do
// not overflow.
std::int64_t planeSamples(FrameSize size, std::int64_t slack) {
    return (size.width + slack) * (size.height + slack);
}

}  // namespace

FrameSize contextCapacity() {
    return capacity;
}

// An order of 3 becomes bit0 = 1 and order 2. A second call on that 2 would overwrite bit0 with 0,
// so split each order once.
void splitPixOrder(std::int32_t& pixOrder, Port_params& tuning) {
    if (tuning.pix_order_split == 1) {
        tuning.pix_order_bit0 = pixOrder & 1;
        pixOrder &= 2;
    }
}

}  // namespace quarnix

using namespace quarnix;

void Initialize_run4pixel(Initialization_input* input, Port_params* tuning, Initialization_output* output) {
    System_LogInit();
    PrintAlgoVersion();

    if (pTmpOutBuffer0 != nullptr) {
        DeInitialize_run4pixel();
    }
    // Cleared ahead of the checks, so that even a refused set-up drops the previous frame's cancel
    // word.
    Algo_base::sflash_is_enable = 0;
    Algo_base::spflash_status = nullptr;

    if (input == nullptr || tuning == nullptr || output == nullptr) {
        logError("set-up refused: a record is null\n");
        return;
    }
    const FrameSize size{input->iWidth, input->iHeight};
    // The sides are tested on their own because two large negative ones would multiply to a
    // positive count.
    if (size.width < 1 || size.height < 1 || planeSamples(size, kWorkPlaneSlack) > kMaxPlaneSamples) {
        logError("set-up refused: no frame can be %d x %d\n", size.width, size.height);
        return;
    }
    // This changes the host's records, so it waits until they have passed the checks, and precedes
    // the stages that read them.
    splitPixOrder(input->pix_order, *tuning);

    pTmpOutBuffer0 = new std::uint16_t[planeSamples(size, kWorkPlaneSlack)]();

    CFA_xtalk().Run(input, tuning, output);
    AF_iden().Run(input, tuning, output);
    VOKA_xtalk_init().Run(input, tuning, output);
    GGC_init().Run(input, tuning, output);
    SENSOR_xtalk_init().Run(input, tuning, output);

    input->work_buffer = pTmpOutBuffer0;
    if (tuning->static_bpc_enable == 1) {
        copyDefectPages(input->otp_data, output->otp_data, input->otp_size);
    }
    if (PACK_TYPE_RAW10 <= input->output_pack_type && input->output_pack_type <= PACK_TYPE_MTK) {
        pTmpOutBuffer1 = new std::uint16_t[planeSamples(size, kOutputPlaneSlack)]();
    }

    remosaic.Init(size.width, size.height, input);
    qrx_dspcl.Init(size.width, size.height, input, tuning);
    mipi_unpack.Init(size.width, size.height);
    capacity = size;
}

void DeInitialize_run4pixel() {
    capacity = {};
    remosaic.DeInit();
    qrx_dspcl.DeInit();
    bld.DeInit();
    // Nulling the pointer as it is freed tells the next set-up that there is nothing to tear down.
    delete[] std::exchange(pTmpOutBuffer0, nullptr);
    mipi_unpack.DeInit();
    delete[] std::exchange(pTmpOutBuffer1, nullptr);
}
