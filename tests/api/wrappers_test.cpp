/*
 * Checks how tuning words reach the corrector registers and the converter, and how the stage
 * wrappers react to the cancel word. The mapping tests fill the tuning record with its own word
 * indexes, so that an expected number names the word a register was taken from. The last test
 * calls the stages directly, first with the cancel word set and then with it cleared.
 */
#include <bit>
#include <cmath>
#include <numeric>

#include "api/corrector_registers.h"
#include "api/fixture.h"
#include "remosaic/converter.h"

namespace quarnix {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

using WrapperTest = test::ApiTest;

// Word i holds i, so a register shows which word it came from.
Port_params numberedTuning() {
    // The bit_cast compiles only while Port_params is exactly 561 words long. A field added or
    // removed in the middle shifts the numbers expected in the tests below.
    std::array<std::int32_t, 561> words;
    std::iota(words.begin(), words.end(), 0);
    return std::bit_cast<Port_params>(words);
}

template <typename Record>
auto wordsOf(const Record& record) {
    return std::bit_cast<std::array<std::int32_t, sizeof(Record) / 4>>(record);
}

TEST(CorrectorRegisters, ComeFromTheirTuningWords) {
    const auto regs = correctorRegisters({}, numberedTuning());
    const auto words = wordsOf(regs);
    // The registers do not follow the order of the tuning words: register 15 takes word 293 and
    // register 16 takes word 261. A 0 marks a register that received none of the words after the
    // first.
    EXPECT_THAT(std::span(words).subspan(15, 15),
                ElementsAre(293, 261, 263, 264, 0, 0, 0, 271, 272, 273, 274, 268, 269, 270, 275));
    // The entries lie three words apart, but word 293, which feeds register 15 above, sits inside
    // the sixth. That entry therefore starts at 291 and has its plane in 294, and the seventh
    // starts at 295.
    EXPECT_THAT(regs.af_pattern_x, ElementsAre(276, 279, 282, 285, 288, 291, 295, 298));
    EXPECT_THAT(regs.af_pattern_plane, ElementsAre(278, 281, 284, 287, 290, 294, 297, 300));
    EXPECT_THAT(std::span(words).subspan(54, 5), ElementsAre(266, 267, 262, 369, 265));
    EXPECT_THAT((std::array{regs.flat_curve.knot[0], regs.flat_v2_curve.knot[0],
                            regs.bp_thr_curve_flat.knot[4], regs.bp_thr_curve_dir.knot[4]}),
                ElementsAre(315, 370, 353, 358));
    EXPECT_THAT(wordsOf(regs.af_correction), ElementsAreArray({0, 0, 0, 0, 0, 301, 302, 303, 305, 306, 307,
                                                               308, 309, 310, 311, 312, 313, 314, 304}));
    EXPECT_THAT(wordsOf(regs.suspicious), ElementsAreArray({333, 320, 321, 322, 323, 324, 325, 326, 327, 328,
                                                            329, 330, 331, 368, 332}));
    EXPECT_THAT(wordsOf(regs.direction), ElementsAre(334, 335, 336));
    EXPECT_THAT(wordsOf(regs.inter_channel), ElementsAre(337, 338, 339));
    EXPECT_THAT(wordsOf(regs.bp_correction), ElementsAre(343, 344, 0, 345, 346, 347, 348, 340, 341, 342));
    const auto listed = wordsOf(regs.static_defects);
    EXPECT_THAT(std::span(listed).subspan(8, 13),
                ElementsAre(359, 360, 361, 362, 363, 364, 365, 0, 0, 0, 0, 366, 367));
}

// With the enable word at 1, a gain from 8 up to but not including 16 takes the words from 377 on,
// and a gain of 16 takes those 11 places later. Lower gains stay on the base words from 320 on. So
// does NAN, for which an ordered comparison is false, and so does an enable word of 2.
TEST(CorrectorRegisters, TheGainPicksTheDetectionBand) {
    const struct {
        int enable;
        float gain;
        std::array<int, 3> words;
    } cases[] = {
        {1, 7.99F, {320, 326, 331}}, {1, 8, {377, 382, 387}},   {1, 15.99F, {377, 382, 387}},
        {1, 16, {388, 393, 398}},    {1, NAN, {320, 326, 331}}, {2, 16, {320, 326, 331}},
    };
    for (const auto& c : cases) {
        Port_params tuning = numberedTuning();
        tuning.gain_band_enable = c.enable;
        Run4pixelproc_input frame{};
        frame.total_gain = c.gain;
        const auto regs = correctorRegisters(frame, tuning).suspicious;
        EXPECT_EQ((std::array{regs.thr_iter1[0], regs.thr_iter2[0], regs.max_cluster_iter1}), c.words)
            << c.gain;
    }
}

TEST_F(WrapperTest, TheConverterGetsItsTuningWords) {
    rig.setUp();
    // The numbered words go in after set-up, so finding them in the converter proves that the
    // tuning is handed over with the frame.
    rig.tuning = numberedTuning();
    rig.frame.mode = MODE_SKIP_CORRECTION | MODE_WB_BYPASS | MODE_REMOSAIC_BYPASS;
    // Differs from the 1024 expected for the other green, so exchanging the two greens would show.
    rig.frame.wb_gbgain = 1000;
    rig.runFrame();
    const auto& c = *remosaic.converter;
    EXPECT_THAT((std::array{c.m_GhpfHVg, c.m_GhpfSBg, c.m_sharech_wmult, c.m_interch_wmult, c.m_intrach_wmult,
                            c.m_half_dir_same_th, c.m_half_dir_diff_th, c.m_half_dir_diff_max,
                            c.m_half_dir_str_sum, c.m_half_dir_hv_power, c.m_desat_w1[2], c.m_desat_w2[3],
                            c.flat_detect_mode, c.m_flat_knots[17]}),
                ElementsAre(514, 515, 516, 517, 518, 519, 520, 521, 522, 523, 526, 530, 542, 560));
    EXPECT_THAT((std::array{c.m_wb_bypass, c.m_wb_gr, c.m_wb_gb, c.m_wb_r, c.m_wb_b}),
                ElementsAre(1, 1024, 1000, 1824, 1524));
}

TEST_F(WrapperTest, EveryStageHonoursTheCancelWord) {
    // The 4 x 2 image occupies 36 x 34 samples, 32 more each way. The one sample beyond them must
    // not be copied, which the final count of 7s checks.
    std::vector<std::uint16_t> source(36 * 34 + 1, 7);
    std::vector<std::uint16_t> copy(source.size());
    rig.setUpInput.mode = rig.frame.mode = MODE_VERBOSE;
    // The 9s survive only if the cancelled stages return before writing their status.
    rig.setUpOutput.ggc_status = rig.setUpOutput.voka_xtalk_status = 9;
    const auto runStages = [&] {
        VOKA_xtalk_init().Run(&rig.setUpInput, &rig.tuning, &rig.setUpOutput);
        GGC_init().Run(&rig.setUpInput, &rig.tuning, &rig.setUpOutput);
        Pack12_unpack().Run({}, {}, &rig.frame, &rig.tuning);
        BPC().RunHW(source.data(), copy.data(), 4, 2, MODE_VERBOSE, 0, {}, {}, {}, {}, 0, {});
    };

    Algo_base::sflash_is_enable = cancelWord = 1;
    Algo_base::spflash_status = &cancelWord;
    EXPECT_THAT(test::logOf(runStages), testing::IsEmpty());
    EXPECT_THAT((std::array{rig.setUpOutput.ggc_status, rig.setUpOutput.voka_xtalk_status, int{copy[0]}}),
                ElementsAre(9, 9, 0));

    // Only the word changes and the enable flag stays at 1, so it is the word's value that stops
    // the stages.
    cancelWord = 0;
    EXPECT_THAT(test::logOf(runStages),
                ElementsAre("4 voka_xtalk init bypass!", "4 GGC_V1P1_init",
                            "6 [ERROR]pack12_unpack is not defined!", "4 BPC bypass"));
    EXPECT_EQ(std::ranges::count(copy, 7), 36 * 34);
}

}  // namespace
}  // namespace quarnix
