// Both threaded phases of the corrector split the frame into bands, and hand each worker one of these
// records.
#pragma once

#include <cstdint>

class CSW_UBPC_QUARN_V2P1A;
struct bp_correction_list;

namespace quarnix {

constexpr int kBands = 16;

namespace af {
class Wavefront;
}

}  // namespace quarnix

struct CSW_UBPC_QUARN_THREAD_ARG {
    CSW_UBPC_QUARN_V2P1A* corrector = nullptr;
    std::int32_t band = 0;
    std::uint16_t* plane = nullptr;

    // AF phase.
    const std::uint16_t* pd_gain_map = nullptr;

    // Defect phase: the two detection curves as four straight lines each, and the band's result.
    std::uint32_t* susp_thr_slope_a = nullptr;
    std::uint32_t* susp_thr_intercept_a = nullptr;
    std::uint32_t* susp_thr_slope_b = nullptr;
    std::uint32_t* susp_thr_intercept_b = nullptr;
    bp_correction_list* list_head = nullptr;
    std::int32_t node_count = 0;  // of full nodes
    std::int32_t entry_count = 0;
    std::int32_t done = 0;

    // AF phase: cleared when the grid does not fit.
    std::int32_t ok = 1;
    // Shared by all bands, which claim their strips of block rows from it.
    quarnix::af::Wavefront* strips = nullptr;
};
