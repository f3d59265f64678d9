/*
 * Tries the corrector's helpers one at a time on small worked numbers, then a whole run with its
 * stages off. The window and offset tests set pad_width first, since the step from row to row
 * comes from it, and Set_regs_value carries the common registers into the blocks. The margin tests
 * compare whole planes, so a stray write inside the image would show too.
 */
#include "ubpc/corrector.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <vector>

#include "testkit/scene.h"

namespace quarnix {
namespace {

using Corrector = CSW_UBPC_QUARN_V2P1A;
using testing::ElementsAre;
using testkit::Image;

TEST(Corrector, ThresholdCurve) {
    struct Case {
        Corrector::Thrs curve;
        int level;
        int expected;
    };
    // Knots lie 256 apart, with straight lines between and beyond them: level 1280 follows the
    // last slope from 200 to 300, level -256 the first one back to 150. Fractions round down, so
    // 10 less 10/256 gives 9, and the result is held within 0 and 1023.
    for (Case c : std::initializer_list<Case>{
             {{0, 256, 512, 768, 1024}, 777, 777},
             {{0, 256, 512, 768, 1024}, 1024, 1023},
             {{10, 0, 0, 0, 0}, 1, 9},
             {{10, 20, 90, 0, 0}, 256, 20},
             {{0, 0, 0, 100, 200}, 1280, 300},
             {{100, 50, 0, 0, 0}, -256, 150},
             {{5, -100, 0, 0, 0}, 100, 0},
         }) {
        EXPECT_EQ(Corrector().Threshold_calculation(&c.curve, c.level), c.expected) << c.level;
    }
}

TEST(Corrector, CommonRegistersWinOverTheBlocksOwn) {
    Corrector corrector;
    Corrector::Regs_Quarn& regs = corrector.regs;
    regs.pad_width = 100;
    regs.pedestal = 64;
    regs.af_correction.pedestal = regs.static_defects.pedestal = regs.bp_correction.dynamic_bpc_enable = 7;
    regs.bp_correction.clip_hi = 900;
    corrector.Set_regs_value(nullptr);

    EXPECT_EQ(corrector.af_corrector.regs.pedestal, 64);
    EXPECT_EQ(corrector.static_corrector.regs.pedestal, 64);
    EXPECT_EQ(corrector.replacement.regs.dynamic_bpc_enable, 0);
    EXPECT_EQ(corrector.replacement.regs.clip_hi, 900);
    // Offsets into a window of 13 by 13, row by row: entry 0 is -6 * 100 - 6 = -606, and entry 97,
    // in row 7 and column 6, is one row below the centre, 100.
    const auto& offsets = corrector.flat_detection.nb_offset;
    EXPECT_THAT((std::array{offsets[0], offsets[6], offsets[97], offsets[168]}),
                ElementsAre(-606, -600, 100, 606));
}

TEST(Corrector, WindowHelpers) {
    Corrector corrector;
    std::uint16_t map[2 * 3];
    corrector.Get_Channel(map, 1, 0, 1, 0, 2, 2, 3);
    EXPECT_THAT(map, ElementsAre(15, 10, 11, 5, 0, 1));

    std::uint16_t plane[] = {1, 2, 3, 4, 1024 + 5, 6, 7, 8, 9};
    std::int16_t window[2 * 2];
    corrector.regs.pad_width = 3;
    corrector.Get_NB(plane, window, 1, 0, 0, 1, 1, 1);
    EXPECT_THAT(window, ElementsAre(2, 3, 5, 6));
}

TEST(Corrector, WithEveryStageOffOnlyTheMarginsChange) {
    Image frame = testkit::quarnixFrame(testkit::chart, 120, 100, 0);
    const Image expected = withMargins(frame);
    Corrector corrector;
    Image plane(expected.width, expected.height);
    corrector.BoundaryExtension(frame.data(), plane.data(), plane.width, plane.height, 120, 100, 16);
    EXPECT_EQ(plane, expected);

    corrector.regs.iWidth = 120;
    corrector.regs.iHeight = 100;
    corrector.regs.margin = 16;
    // One broken margin word tells the two runs apart. The bypass has to go first, as the other
    // run repairs the word; both return 1.
    plane(0, 0) = 0;
    for (const int bypass : {1, 0}) {
        corrector.regs.bpc_bypass = bypass;
        EXPECT_EQ(corrector.Run_Slim_uBPC_quarn(plane.data(), nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(plane == expected, bypass == 0);
    }
}

TEST(Corrector, TheRightMarginOfALongRowIsItsEnd) {
    // An image of 3 x 3 with a margin of 1, in rows of 6.
    std::vector<std::uint16_t> plane = {
        // clang-format off
        0, 0, 0, 0, 90, 0,
        0, 1, 2, 3, 91, 0,
        0, 4, 5, 6, 92, 0,
        0, 7, 8, 9, 93, 0,
        0, 0, 0, 0, 94, 0,
        // clang-format on
    };
    const std::vector<std::uint16_t> expected = {
        // clang-format off
        9, 7, 8, 9, 90, 8,
        3, 1, 2, 3, 91, 2,
        6, 4, 5, 6, 92, 5,
        9, 7, 8, 9, 93, 8,
        3, 1, 2, 3, 94, 2,
        // clang-format on
    };
    // The side margins are columns 0 and 5, so column 4, with 90 to 94, has to stay as it is in
    // the top and bottom rows too.
    Corrector().BoundaryCopy(plane.data(), 6, 5, 3, 0, 1);
    EXPECT_EQ(plane, expected);
}

}  // namespace
}  // namespace quarnix
