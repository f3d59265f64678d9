// The detector's prefilter: picks the groups that deserve a detection, from the 8-bit values of their own
// channel.
//
// Its rules are not quite those of the detection: samples are not masked, distances and size limits are cut
// to 8 bits, zeros join a cluster that reaches them, and each end of the range runs its second iteration
// without regard to the other. A group that it passes over is never corrected, so these show in the image.
#pragma once

#include <cstdint>
#include <functional>

#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/defect/suspicious_detector.h"

namespace quarnix {

// A curve as the slopes and the intercepts of its four CurveLine.
struct CurveTables {
    const std::uint32_t* slope;
    const std::uint32_t* intercept;
};

struct PrefilterSettings {
    const CSW_UBPC_QUARN_SUSPCIOUS_V2P0::Regs_quarn_suspicious& regs;
    CurveTables curveA;
    CurveTables curveB;
};

// With less, the last tile of a narrow frame would read past the plane.
constexpr int kLeastPrefilterMargin = 7;

// Calls `examine` in reading order with the top-left pixel of every flagged group that starts in `rows` and
// between the margins. The flags are those of Run_Slim_uBPC_quarn_suspicious_8bit_2x32, at less cost.
void forEachFlaggedGroup(const PrefilterSettings& settings, Plane<const std::uint16_t> padded, int margin,
                         RowRange rows, const std::function<void(int y, int x)>& examine);

}  // namespace quarnix
