/*
 * Builds a padded test frame and runs the AF phase on it in place. Settings and tuning come first:
 * expose renders the scene from them, plants the AF pixels with gains computed for that tuning,
 * then adds noise and margins, so a grid or pattern changed afterwards no longer matches the
 * plane. correct loads a fresh corrector from the same records. randomFrame takes this whole path
 * from one seed.
 */
#include "af_frame.h"

#include <algorithm>

#include "api/corrector_registers.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"
#include "ubpc/af/af_phase.h"

namespace quarnix::test {

AfFrame::AfFrame(int width, int height, int order) : tuning(testkit::workingTuning(width, height)) {
    settings.iWidth = width;
    settings.iHeight = height;
    settings.pix_order = order;
    settings.pedestal = testkit::kBlackLevel;
    settings.wb_rgain = testkit::kRedGain;
    settings.wb_bgain = testkit::kBlueGain;
}

void AfFrame::crop(testkit::CropStart start) {
    // crop({}) keeps the start at 0, 0 but still sets crop_enable, and with that the block count
    // no longer has to equal what fits in the image.
    settings.crop_enable = 1;
    settings.startX = start.x;
    settings.startY = start.y;
}

void AfFrame::setPattern(const std::vector<AfPatternEntry>& entries) {
    tuning.af_pattern_count = 0;
    for (const AfPatternEntry& entry : entries) {
        setAfPatternEntry(tuning, tuning.af_pattern_count++, entry);
    }
}

void AfFrame::expose(const testkit::Scene& scene, int noise) {
    gainMaps = testkit::afGainMaps(tuning);
    testkit::Image image =
        testkit::quarnixFrame(scene, settings.iWidth, settings.iHeight, settings.pix_order);
    testkit::plantAfPixels(image, scene, tuning, settings.pix_order, gainMaps,
                           {settings.startX, settings.startY});
    testkit::addNoise(image, noise, 1);
    plane = testkit::withMargins(image);
}

std::vector<testkit::AfPixel> AfFrame::afPixels() const {
    return testkit::afPixels(tuning, settings.iWidth, settings.iHeight, settings.pix_order,
                             {settings.startX, settings.startY});
}

void AfFrame::configure(CSW_UBPC_QUARN_V2P1A& corrector) const {
    corrector.regs = correctorRegisters(settings, tuning);
    // The pad size is the exposed plane's, so expose has to run first. Set_regs_value then hands
    // the registers on to the blocks and must follow the assignments.
    corrector.regs.pad_width = plane.width;
    corrector.regs.pad_height = plane.height;
    corrector.Set_regs_value(nullptr);
}

bool AfFrame::correct() {
    CSW_UBPC_QUARN_V2P1A corrector;
    configure(corrector);
    return runAfPhase(corrector, plane.data(), gainMaps.empty() ? nullptr : gainMaps.data());
}

AfFrame randomFrame(std::uint64_t seed) {
    // The order of the draws is part of the result: one more or one fewer shifts the later values
    // and with them the pinned digest.
    testkit::Random random(seed);
    const auto mostly = [&] { return random.between(0, 3) != 0 ? 1 : 0; };

    AfFrame frame(125, 101, random.between(0, 3));
    frame.crop({random.between(0, 20), random.between(0, 20)});
    Port_params& t = frame.tuning;
    t.af_offset_x = random.between(0, 10);
    t.af_offset_y = random.between(0, 10);
    t.af_pitch_log2_x = random.between(2, 4);
    t.af_pitch_log2_y = random.between(2, 4);
    // The grid can stop short of the frame or run past it: a pitch of 16 gives 140 >> 4 = 8
    // blocks, or 128 columns, and a pitch of 4 gives 35 blocks, or 140.
    t.ggc_blocks_x = 140 >> t.af_pitch_log2_x;
    t.ggc_blocks_y = 110 >> t.af_pitch_log2_y;
    t.af_two_row = std::max(0, random.between(-1, 2));
    // Pitch exponents of at most 4 keep the count at 8 or less; nine entries would be refused.
    t.af_pattern_count = random.between(1, t.af_pitch_log2_x + t.af_pitch_log2_y);
    for (int k = 0; k < t.af_pattern_count; ++k) {
        setAfPatternEntry(t, k,
                          {random.between(0, (1 << t.af_pitch_log2_x) - 1),
                           random.between(0, (1 << t.af_pitch_log2_y) - 1), random.between(0, 1)});
    }

    for (std::int32_t* enable : {&t.flat_enable, &t.flat_v2_enable, &t.af_susp_check_enable,
                                 &t.phase_diff_enable, &t.phase_step_enable, &t.mean_flag_enable}) {
        *enable = mostly();
    }
    for (std::int32_t* limit :
         {&t.mean_tie_thr, &t.phase_flat_thr, &t.phase_step_diff_thr, &t.phase_step_range_thr,
          &t.phase_blend_thr1, &t.phase_blend_thr2, &t.vdir_thr1, &t.vdir_thr2, &t.vdir_ratio}) {
        *limit = random.between(0, 4 * *limit);
    }
    for (int knot = 0; knot < 5; ++knot) {
        t.flat_curve[knot] = random.between(0, 200);
        t.flat_v2_curve[knot] = random.between(0, 300);
    }
    t.phase_diff_div = random.between(0, 16);
    t.af_flags = random.between(0, 3);
    t.af_bright_thr = random.between(300, 1023);

    const int top = random.between(0, 2000);
    const int left = random.between(0, 2000);
    frame.expose([=](int y, int x) { return testkit::chart(top + y, left + x); }, random.between(0, 12));
    for (int i = 0; i < 100; ++i) {
        std::uint16_t& sample = frame.plane.samples[random.next() % frame.plane.samples.size()];
        // A negative draw wraps through the mask to a large sample, as -1 & kMaxSample is
        // kMaxSample; the other branch may set bits above the sample range.
        sample = static_cast<std::uint16_t>(mostly() != 0 ? random.between(-4, 4) & kMaxSample
                                                          : random.between(0, 0xFFFF));
    }
    return frame;
}

}  // namespace quarnix::test
