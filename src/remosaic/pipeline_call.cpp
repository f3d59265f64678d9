// The hand-over from the converter to the generated pipelines.
#include <HalideBuffer.h>

#include <cstdio>

#include "bayer_v13kq8.h"
#include "bayer_v13kq8_bo3.h"
#include "pipeline/limits.h"
#include "platform/log.h"
#include "remosaic/converter.h"

using namespace quarnix;

namespace {

// Describes memory without owning it.
template <typename T>
using Buffer = Halide::Runtime::Buffer<T>;

constexpr int kYStart = 0;
constexpr int kOutputOffset = 0;
// A shift by 5 divides by 32, as highPass does in the reference.
constexpr std::int16_t kGreenHighPassShift = 5;

}  // namespace

// `padded` holds m_pad_width by m_pad_height samples without gaps between rows, and `out` holds
// m_width by m_height. A refused frame leaves `out` untouched and is reported as text, not to the
// caller.
void QRX_Bayer_Converter_v13kq8_core_opt::BayerCPU(std::int16_t* padded, std::uint16_t* out) {
    if (!pipeline::takesOrder(m_pix_order)) {
        std::puts("Unsupported Bayer order");
        return;
    }
    // A check that fails inside the pipeline ends the process, and none can tell how long the seed tables
    // are.
    const bool hasMargins = m_pad_width >= std::int64_t{m_width} + 2 * kMargin &&
                            m_pad_height >= std::int64_t{m_height} + 2 * kMargin;
    // The seed tables have one entry per band, so a plane taller than the seeded rows would be
    // read past their end. The sample count is formed in 64 bits, since the product of two int
    // sizes can overflow.
    if (!pipeline::takesSize(m_width, m_height) || !hasMargins || m_pad_height > seededRows_ ||
        std::int64_t{m_pad_width} * m_pad_height > kMaxPlaneSamples) {
        logError("cannot remosaic a frame of %d x %d in a plane of %d x %d\n", m_width, m_height, m_pad_width,
                 m_pad_height);
        return;
    }

    const int bands = m_pad_height / kBandRows;
    Buffer<std::int16_t> input(padded, m_pad_width, m_pad_height);
    Buffer<std::int16_t> lfsr(h_lfsr, kLfsrTableSize);
    Buffer<std::uint16_t> seedWb(m_v_seed_wb, bands);
    Buffer<std::uint16_t> seedC1(v_seed_c1, bands);
    Buffer<std::uint16_t> seedC2(v_seed_c2, bands);
    Buffer<std::uint16_t> seedC3(v_seed_c3, bands);
    Buffer<std::uint16_t> seedG(v_seed_g, bands);
    // These buffers take their extent from the array type. Turning a table into a pointer member
    // would lose the length that the pipeline checks.
    Buffer<std::uint16_t> flatG(Flat_LUT_G);
    Buffer<std::uint16_t> flatR(Flat_LUT_R);
    Buffer<std::uint16_t> flatB(Flat_LUT_B);
    Buffer<std::uint16_t> desatW1(DesatW1_LUT);
    Buffer<std::uint16_t> desatW2(DesatW2_LUT);
    Buffer<std::uint16_t> output(out, m_width, m_height);

    // Both pipelines take the same argument list, matched by position. Many neighbours share a
    // type, so a swap would still compile: the flat curves go green, red, blue here, while RunHAL
    // reads their knots as red, green, blue.
    const auto remosaic = m_pix_order == 0 ? bayer_v13kq8 : bayer_v13kq8_bo3;
    remosaic(input, kYStart, low16(Rd), low16(Bd), low16(RGd), low16(BGd), seedWb, lfsr, seedC1, seedC2,
             seedC3, m_sharech_wmult, m_interch_wmult, m_intrach_wmult, m_half_dir_diff_th,
             m_half_dir_same_th, m_half_dir_str_sum, m_half_dir_diff_max, m_half_dir_hv_power,
             low16(m_GhpfHVg), low16(m_GhpfSBg), kGreenHighPassShift, m_wb_r, m_wb_b, t_iwb_r, t_iwb_b,
             kOutputOffset, flat_detect_mode, seedG, flatG, flatR, flatB, wrap16(m_pedestal_in),
             wrap16(m_pedestal_out), desatW1, desatW2, output);
}
