/*
 * Examines the 2x2 groups of one band that the prefilter flags, and queues a replacement for each
 * marked pixel at their centre. A patch is cut around the group, the detector marks suspects in
 * it, the channels are levelled, and a direction and a threshold are chosen for the replacement.
 * These steps hand the same patch and marks on, so their order matters. Patch, marks and means
 * belong to one group, while the corrector and its blocks are shared with the other bands'
 * workers.
 */
#include "ubpc/defect/defect_worker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/band.h"
#include "ubpc/corrector.h"
#include "ubpc/defect/correction_list.h"
#include "ubpc/defect/prefilter.h"
#include "ubpc/patch.h"
#include "ubpc/threshold_curve.h"

namespace quarnix {
namespace {

// Whole rows of groups. No result depends on where the bands meet, so they are as even as they can be.
constexpr int kBandGranule = 2;

// Holds references to the band record and the writer, so both must outlive it.
class DefectWorker {
public:
    DefectWorker(const CSW_UBPC_QUARN_THREAD_ARG& band, CorrectionWriter& corrections)
        : band_(band),
          corrector_(*band.corrector),
          regs_(corrector_.regs),
          plane_(band.plane, regs_.pad_width, regs_.pad_height),
          corrections_(corrections) {}

    void run() {
        const int margin = regs_.margin;
        const RowRange rows = rowsOfPart(plane_.height() - 2 * margin, kBands, band_.band, kBandGranule);
        const PrefilterSettings settings = {corrector_.suspicious_detector.regs,
                                            {band_.susp_thr_slope_a, band_.susp_thr_intercept_a},
                                            {band_.susp_thr_slope_b, band_.susp_thr_intercept_b}};
        // `rows` counts from the top of the image, so the margin is added to get plane rows: with
        // a margin of 16, rows 0 to 120 become 16 to 136.
        forEachFlaggedGroup(settings, plane_, margin, {margin + rows.begin, margin + rows.end},
                            [this](int y, int x) {
                                if (mayBeCorrected(plane_.around(y, x))) {
                                    examineGroup(y, x);
                                }
                            });
    }

private:
    // With detection on, every flagged group goes on. With listed defects alone, a group matters
    // only if one of its four pixels holds 0.
    bool mayBeCorrected(Neighbourhood<const std::uint16_t> group) const {
        return regs_.dynamic_bpc_enable != 0 ||
               (regs_.static_bpc_enable != 0 &&
                std::min({group(0, 0), group(0, 1), group(1, 0), group(1, 1)}) == 0);
    }

    void examineGroup(int y, int x) {
        Patch patch = cutPatch(plane_.around(y, x));
        Patch marks;
        std::array<int, kChannelClasses> means;
        corrector_.suspicious_detector.Run_Slim_uBPC_quarn_suspicious_v2(patch.data(), nullptr, 0,
                                                                         marks.data(), means.data());
        // Marks elsewhere in the patch belong to pixels that this group does not replace, so they
        // alone are no reason to go on.
        if (!hasCentreMark(marks.data())) {
            return;
        }

        // Read before levelChannels gets the patch, so that the level cannot depend on the
        // levelling.
        const int level = centreLevel(patch.data());
        std::uint16_t channel = low16(colourChannel(y, x, regs_.pix_order));
        levelChannels(patch, channel, means);
        // Pairs with a marked pixel are left out of the direction's differences, so a suspect does
        // not sway the choice.
        const int direction = corrector_.direction_estimator.Run_Slim_uBPC_quarn_direction(
            patch.data(), &channel, low16(level), marks.data());
        const auto& curve = direction == BPC_DIR_NONE ? regs_.bp_thr_curve_flat : regs_.bp_thr_curve_dir;
        const int threshold = thresholdAt(curve.knot, level);

        for (int pixel = 0; pixel < 4; ++pixel) {
            const int index = kPatchCentre[pixel];
            if (marks[index] != 0) {
                const int value = corrector_.replacement.Run_Slim_uBPC_quarn_correction(
                    &patch[index], &marks[index], direction, threshold, patch[index] == 0 ? 1 : 0);
                // The pointer difference is the sample's index in the padded plane. With a
                // pad_width of 4032 and the group at y = 20, x = 30, pixel 3 lies at row 21,
                // column 31, which is 21 * 4032 + 31 = 84703.
                corrections_.append(&plane_(y + pixel / 2, x + pixel % 2) - plane_.data(), low16(value));
            }
        }
    }

    // `means` comes by value, so scaling it leaves the caller's array alone.
    void levelChannels(Patch& patch, int channel, std::array<int, kChannelClasses> means) const {
        auto& estimator = corrector_.inter_channel_estimator;
        // The detector's means are of quarter samples. A ratio can do with those; a difference cannot.
        if (estimator.regs.ice_ratio_mode == 0) {
            for (int& mean : means) {
                mean <<= kQuarterShift;
            }
        }
        estimator.Run_Slim_uBPC_quarn_inter_channel_estimation(patch.data(), nullptr, channel, means.data());
    }

    const CSW_UBPC_QUARN_THREAD_ARG& band_;
    CSW_UBPC_QUARN_V2P1A& corrector_;
    const CSW_UBPC_QUARN_V2P1A::Regs_Quarn& regs_;
    // Const, because the other bands read the same samples meanwhile; replacements go to
    // corrections_ instead.
    Plane<const std::uint16_t> plane_;
    CorrectionWriter& corrections_;
};

}  // namespace
}  // namespace quarnix

void* uBPC_threadworker_bpc(void* argument) {
    auto& band = *static_cast<CSW_UBPC_QUARN_THREAD_ARG*>(argument);
    quarnix::CorrectionWriter corrections(*band.list_head, band.corrector->regs.pad_width);
    quarnix::DefectWorker(band, corrections).run();
    // If run() throws, these counts and `done` are not written and keep the zeros they were set up
    // with.
    band.node_count = corrections.fullNodes();
    band.entry_count = corrections.entries();
    // Last, so that whoever sees the flag also sees the counts and the list.
    std::atomic_ref(band.done).store(1, std::memory_order_release);
    return nullptr;
}
