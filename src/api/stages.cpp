/*
 * Runs the working stages by copying the host's records into the fields of an engine and starting
 * it on the caller's planes. The unpacker and the converter are made in Init and kept from frame
 * to frame, so their Run members need Init first and refill the settings each time; the gain-map
 * initialiser, the corrector and the packer live for one call. In a frame, the unpacker fills a
 * padded plane, the corrector works on it in place, the converter writes samples without padding,
 * and the packer packs those if asked.
 */
#include "api/stages.h"

#include <cstring>
#include <utility>

#include "api/cancel.h"
#include "api/corrector_registers.h"
#include "calib/gain_map_initialiser.h"
#include "kuvrex.h"
#include "mipi/packer.h"
#include "mipi/unpacker.h"
#include "platform/log.h"
#include "remosaic/converter.h"

using namespace quarnix;

namespace {

void logIfVerbose(std::int32_t mode, const char* line) {
    if (hasMode(mode, MODE_VERBOSE)) {
        logInfo("%s", line);
    }
}

// The converter outlives the frame, so a setting that is not written here keeps its value from an
// earlier one. A new setting therefore belongs in this list, even if few frames use it.
void configure(QRX_Bayer_Converter_v13kq8_core_opt& converter, const Run4pixelproc_input& frame,
               const Port_params& tuning) {
    converter.m_width = frame.iWidth;
    converter.m_height = frame.iHeight;
    // Must be the margin that Run_v2 gives the unpacker, or the converter would look for the first
    // sample in the wrong place.
    converter.m_margin = kMargin;
    converter.m_pix_order = frame.pix_order;
    converter.m_bypass = hasMode(frame.mode, MODE_REMOSAIC_BYPASS);
    converter.m_wb_bypass = hasMode(frame.mode, MODE_WB_BYPASS);
    converter.m_pedestal_in = frame.pedestal;
    converter.m_pedestal_out = frame.pedestal;
    converter.m_wb_gr = frame.wb_grgain;
    converter.m_wb_gb = frame.wb_gbgain;
    converter.m_wb_r = frame.wb_rgain;
    converter.m_wb_b = frame.wb_bgain;

    converter.m_GhpfHVg = tuning.m_GhpfHVg;
    converter.m_GhpfSBg = tuning.m_GhpfSBg;
    converter.m_sharech_wmult = tuning.m_sharech_wmult;
    converter.m_interch_wmult = tuning.m_interch_wmult;
    converter.m_intrach_wmult = tuning.m_intrach_wmult;
    converter.m_half_dir_same_th = tuning.m_half_dir_same_th;
    converter.m_half_dir_diff_th = tuning.m_half_dir_diff_th;
    converter.m_half_dir_diff_max = tuning.m_half_dir_diff_max;
    converter.m_half_dir_str_sum = tuning.m_half_dir_str_sum;
    converter.m_half_dir_hv_power = tuning.m_half_dir_hv_power;
    // Copies as many entries as the tuning's array has, so the converter's array must not be
    // shorter.
    std::ranges::copy(tuning.m_desat_w1, converter.m_desat_w1);
    std::ranges::copy(tuning.m_desat_w2, converter.m_desat_w2);
    converter.Rd = tuning.Rd;
    converter.Bd = tuning.Bd;
    converter.RGd = tuning.RGd;
    converter.BGd = tuning.BGd;
    converter.flat_detect_mode = tuning.flat_detect_mode;
    std::ranges::copy(tuning.m_flat_knots, converter.m_flat_knots);
}

// The default catches every other type, so a packed type without a case here is still written, in
// the VORN layout.
CMIPI_PACK::InputType packerLayout(std::int32_t packType) {
    switch (packType) {
    case PACK_TYPE_PACK12:
        return CMIPI_PACK::MIPI_PACK_BRASK;
    case PACK_TYPE_MTK:
        return CMIPI_PACK::MIPI_PACK_MTK;
    default:
        return CMIPI_PACK::MIPI_PACK_VORN;
    }
}

}  // namespace

int GGC_init::Run(Initialization_input* input, Port_params* tuning, Initialization_output* output) {
    if (is_flushed()) {
        return 0;
    }
    CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1 initialiser;
    initialiser.ggc_param(input->eeprom_size, tuning->ggc_planes, tuning->ggc_blocks_x, tuning->ggc_blocks_y);
    initialiser.bypass = input->ggc_unity_gain;
    initialiser.orientation = input->pix_order;

    // A cancelled call returns before this, so it leaves both the status and the gain map of the
    // output as they were.
    output->ggc_status = 0;
    initialiser.Run_Slim_uBPC_quarn_ggc_initialize(input->eeprom_data, output->ggc_gain_map);
    initialiser.Get_Status(&output->ggc_status);
    logIfVerbose(input->mode, "GGC_V1P1_init\n");
    return 0;
}

// Overwrites the pointer without looking at it, so DeInit must come between two calls.
void Mipi_unpack::Init(int /*width*/, int /*height*/) {
    unpacker = new CMIPI_UNPACK_V0P1;
}

void Mipi_unpack::DeInit() {
    delete unpacker;
    *this = {};
}

int Mipi_unpack::Run_v2(std::uint8_t* src, std::uint16_t* dst, Run4pixelproc_input* frame,
                        Port_params* tuning) {
    // All settings are taken from the records again for each frame, because the unpacker is shared
    // by them.
    unpacker->pedestal = frame->pedestal;
    unpacker->margin = kMargin;
    unpacker->pad_modulo = frame->pad_modulo;
    unpacker->input_pack_type = frame->input_pack_type;
    unpacker->pad_fill_enable = tuning->pad_fill_enable;
    unpacker->pad_mirror_shift = tuning->pad_mirror_shift;
    unpacker->Run(src, dst, nullptr, frame->iWidth, frame->iHeight);
    logIfVerbose(frame->mode, "mipi_unpack_v0p1_16/64\n");
    return 0;
}

int BPC::Init(int /*width*/, int /*height*/, Initialization_input* /*input*/, Port_params* /*tuning*/) {
    // These settings are fixed; neither the size nor the records have a say in them. The cluster
    // corrector is started and stopped through free functions, so its state does not belong to
    // this object.
    SCBPC_params_init params{.init_flag = 0, .init_mode = 2, .init_arg1 = 0, .init_arg2 = 0};
    return SCBPC_quarn_init(params);
}

// The slot is freed as raw memory: whatever is put there must come from ::operator new and need no
// destructor. Null is fine, and the reset keeps a second call from freeing it again.
void BPC::DeInit() {
    SCBPC_quarn_deinit();
    ::operator delete(slot);
    *this = {};
}

int BPC::Run(std::uint16_t* plane, std::uint16_t* /*unused*/, Run4pixelproc_input* frame,
             Port_params* tuning) {
    if (is_flushed() || hasMode(frame->mode, MODE_SKIP_CORRECTION)) {
        return 0;
    }
    CSW_UBPC_QUARN_V2P1A corrector;
    corrector.regs = correctorRegisters(*frame, *tuning);
    corrector.wrapper_slot = slot;
    // A result of 0 is logged and nothing more: Run still returns 0, and the chain goes on with
    // the plane.
    if (corrector.Run_Slim_uBPC_quarn(plane, nullptr, frame->otp_data, frame->pd_gain_map) == 0) {
        logError("frame left uncorrected: the AF settings do not fit it\n");
    }
    logIfVerbose(frame->mode, "SW_UBPC_V2P1A\n");
    return 0;
}

int BPC::RunHW(std::uint16_t* src, std::uint16_t* dst, int width, int height, int mode, int, int*, int*, int*,
               int*, int, std::uint16_t*) {
    if (is_flushed()) {
        return 0;
    }
    logIfVerbose(mode, "BPC bypass\n");
    // The margin lies on both sides, hence twice. A width near the top of the int range wraps to a
    // negative count, which the test below turns away. The 64-bit types keep the product of the
    // two counts from overflowing.
    const std::int64_t columns = wrappingAdd(width, 2 * kMargin);
    const std::int64_t rows = wrappingAdd(height, 2 * kMargin);
    if (src != nullptr && dst != nullptr && columns > 0 && rows > 0) {
        // Unlike memcpy, memmove allows the two planes to overlap or to be the same.
        std::memmove(dst, src, columns * rows * sizeof(*src));
    }
    return 0;
}

// The converter is built for this size, whereas the unpacker's Init ignores its own. Here too
// DeInit must come before another Init.
void Remosaic::Init(int width, int height, Initialization_input* /*input*/) {
    converter = new QRX_Bayer_Converter_v13kq8_core_opt(width, height);
}

void Remosaic::DeInit() {
    // The pointer is already null when the object is deleted, and deleting null does nothing, so
    // DeInit may be called twice.
    delete std::exchange(converter, nullptr);
}

int Remosaic::Run(std::uint16_t* src, std::uint16_t* dst, Run4pixelproc_input* frame,
                  Run4pixelproc_output* /*output*/, Port_params* tuning) {
    runUnlessCancelled(src, dst, *frame, *tuning);
    return 0;
}

// False means cancelled and nothing else. True says that the converter was run, not that it took
// the order of the frame, which Run4pixelproc_v2 checks for itself.
bool Remosaic::runUnlessCancelled(std::uint16_t* src, std::uint16_t* dst, const Run4pixelproc_input& frame,
                                  const Port_params& tuning) {
    if (is_flushed()) {
        return false;
    }
    configure(*converter, frame, tuning);
    converter->RunHW(src, dst, frame.iWidth, frame.iHeight);
    logIfVerbose(frame.mode, "remosaic v13kq8\n");
    return true;
}

int Mipi_pack::Run(std::uint16_t* src, std::uint8_t* dst, Run4pixelproc_input* frame,
                   Port_params* /*tuning*/) {
    // A cancel that arrives during the remosaic is caught here, and the host's buffer then stays
    // unwritten.
    if (is_flushed()) {
        return 0;
    }
    CMIPI_PACK packer(packerLayout(frame->output_pack_type));
    packer.iWidth = frame->iWidth;
    packer.iHeight = frame->iHeight;
    packer.pad_modulo = frame->pad_modulo;
    packer.Run(src, dst);
    return 0;
}
