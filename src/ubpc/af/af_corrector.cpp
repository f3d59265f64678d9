// The exported steps take one group at a time: each puts it into every lane and reads the first one back.
#include "ubpc/af/af_corrector.h"

#include <algorithm>

#include "ubpc/af/af_window.h"
#include "ubpc/af/phase_difference.h"
#include "ubpc/af/restoration.h"
#include "ubpc/af/rounding.h"

using namespace quarnix::af;

// Registers and stride start at zero, so the steps that take a group need the two-argument
// Set_regs_value, or a stride set by hand, first.
CSW_UBPC_QUARN_AF_CORRECTION_V2P0::CSW_UBPC_QUARN_AF_CORRECTION_V2P0() = default;

// Copies the registers, so `values` need not outlive the call; the stride stays 0.
CSW_UBPC_QUARN_AF_CORRECTION_V2P0::CSW_UBPC_QUARN_AF_CORRECTION_V2P0(Regs_quarn_af_correction* values)
    : regs(*values) {}

CSW_UBPC_QUARN_AF_CORRECTION_V2P0::~CSW_UBPC_QUARN_AF_CORRECTION_V2P0() = default;

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Set_regs_value(Regs_quarn_af_correction* values) {
    regs = *values;
}

// The neighbour offsets are derived from the stride, so the two have to change together.
void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Set_regs_value(Regs_quarn_af_correction* values, int row_stride) {
    Set_regs_value(values);
    stride = row_stride;
    quarnix::fillNeighbourOffsets(nb_offset, stride);
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Run_Slim_uBPC_quarn_af_correction(std::int16_t* group, int channel,
                                                                          int odd, std::uint16_t gain_top,
                                                                          std::uint16_t gain_bottom,
                                                                          std::uint16_t* out,
                                                                          std::uint16_t* /*unused*/) {
    const Site site(group, stride);
    // The window is a copy: restorePairs works on it, and the plane keeps its old samples until
    // deliver writes the selected pairs back.
    Window p(site);
    restorePairs(p, regs, channel, odd, splat(gain_top), splat(gain_bottom));
    // With one AF row and `odd` set, the rows are 1 to 2, so just out[2] and out[3] are written.
    // With af_two_row all four entries are.
    deliver({p(0, 0), p(0, 1), p(1, 0), p(1, 1)}, pairRows(regs.af_two_row != 0, odd != 0), site, out);
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::GetMean(std::int16_t* group, bool green, int* green_level,
                                                int* colour_level, int* outlier) {
    // All lanes hold the same group, so lane 0 speaks for them all.
    const RingEstimate levels = estimateFromRing(Window(Site(group, stride)), regs, green);
    *green_level = levels.green[0];
    *colour_level = levels.colour[0];
    *outlier = any(levels.outlier) ? 1 : 0;
}

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::GetPhaseDiffv2(std::int16_t* group, int green, int odd, int* gains,
                                                       int* deltas, int outlier, std::uint16_t& status) {
    const PhaseCorrection phase =
        phaseCorrection(Window(Site(group, stride)), regs, green != 0, odd,
                        {gains[0], gains[1], gains[2], gains[3]}, everywhereIf(outlier != 0));
    // Results come row by row but leave column by column: for row 1, entries 2 and 3 go to
    // deltas[1] and deltas[3]. Deltas of a row that holds no AF pair keep the caller's values.
    const quarnix::RowRange rows = pairRows(regs.af_two_row != 0, odd != 0);
    for (int row = rows.begin; row < rows.end; ++row) {
        deltas[row] = phase.deltas[2 * row][0];
        deltas[2 + row] = phase.deltas[2 * row + 1][0];
    }
    status = any(phase.rightFollowsColumn) ? quarnix::kMaxSample : 0;
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Get_VerticalDirection(std::int16_t* group, int shift, int odd,
                                                             int mean16) {
    const Window p(Site(group, stride));
    // Any non-zero `shift` means two columns, whatever its size.
    return any(hasVerticalStructure(p, regs, shift != 0 ? 2 : 0, odd, splat(mean16))) ? 1 : 0;
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::rounded_shift_unsigned(int value, int bits) {
    // Shifting a 32-bit lane by a negative count or by 32 and more is undefined, so `bits` is
    // limited: -1 acts as 0 and 40 as 31.
    return roundedShift(splat(value), std::clamp(bits, 0, 31))[0];
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::rounded_shift_signed(int value, int bits) {
    // Limits `bits` in the same way as the unsigned variant.
    return signedRoundedShift(splat(value), std::clamp(bits, 0, 31))[0];
}
