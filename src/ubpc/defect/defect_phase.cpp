/*
 * Splits the frame into bands, has each worker gather its corrections in a list of its own, and
 * writes them to the plane only when all workers are through. No band therefore sees another's
 * replacements, and the result does not depend on timing.
 */
#include "ubpc/defect/defect_phase.h"

#include <array>
#include <memory>

#include "base/parallel.h"
#include "ubpc/band.h"
#include "ubpc/corrector.h"
#include "ubpc/defect/correction_list.h"
#include "ubpc/defect/defect_worker.h"
#include "ubpc/defect/prefilter.h"
#include "ubpc/threshold_curve.h"

namespace quarnix {
namespace {

struct CurveLines {
    explicit CurveLines(const CurveKnots& knots) {
        for (int segment = 0; segment < kCurveSegments; ++segment) {
            const CurveLine line = curveLine(knots, segment);
            slope[segment] = line.slope;
            intercept[segment] = line.intercept;
        }
    }

    std::array<std::uint32_t, kCurveSegments> slope{};
    std::array<std::uint32_t, kCurveSegments> intercept{};
};

// The default deleter would free the first node alone; this one takes the whole chain with its
// arrays.
struct FreeList {
    void operator()(bp_correction_list* head) const { free_list(head); }
};

}  // namespace

void runDefectPhase(CSW_UBPC_QUARN_V2P1A& corrector, std::uint16_t* plane) {
    const auto& regs = corrector.regs;
    if (regs.margin < kLeastPrefilterMargin || regs.iWidth < 1 || regs.iHeight < 1) {
        return;
    }

    // The bands keep bare pointers into both curves, which must therefore outlive runParts.
    CurveLines curveA(corrector.suspicious_detector.regs.thr_iter1);
    CurveLines curveB(corrector.suspicious_detector.regs.thr_iter2);
    std::array<std::unique_ptr<bp_correction_list, FreeList>, kBands> lists;
    std::array<CSW_UBPC_QUARN_THREAD_ARG, kBands> bands;
    for (int band = 0; band < kBands; ++band) {
        lists[band].reset(new bp_correction_list);
        bands[band] = {.corrector = &corrector,
                       .band = band,
                       .plane = plane,
                       .susp_thr_slope_a = curveA.slope.data(),
                       .susp_thr_intercept_a = curveA.intercept.data(),
                       .susp_thr_slope_b = curveB.slope.data(),
                       .susp_thr_intercept_b = curveB.intercept.data(),
                       .list_head = lists[band].get()};
    }

    runParts(kBands, [&](int band) { uBPC_threadworker_bpc(&bands[band]); });

    for (const CSW_UBPC_QUARN_THREAD_ARG& band : bands) {
        // The node size must be the pad_width with which the worker built its list, or the replay
        // would run past a node's arrays.
        applyCorrections(*band.list_head, regs.pad_width, band.entry_count, plane);
    }
}

}  // namespace quarnix
