/*
 * Checks the converter through its public members: a test sets tuning fields, calls RunHAL to
 * derive curves, inverse gains, colour phases and window offsets, and compares them with literal
 * numbers. The dither tables are there as soon as the sizing constructor returns, but the default
 * constructor leaves them null. RunHW is tried in its bypass, with two orders that it reports on
 * stdout, and with frames that it refuses with a log line.
 */
#include "remosaic/converter.h"

#include <gmock/gmock.h>

#include <array>
#include <climits>
#include <numeric>
#include <span>

#include "support/capture.h"
#include "support/temp_file.h"
#include "testkit/scene.h"

namespace quarnix {
namespace {

using Converter = QRX_Bayer_Converter_v13kq8_core_opt;
using testing::ElementsAre;
using testing::StartsWith;
using testkit::Image;

// Widens the entries to int, so that one helper serves tables of different element types. The
// indices are not checked and must lie inside the table.
std::vector<int> at(const auto* table, std::initializer_list<int> indices) {
    std::vector<int> values;
    for (const int index : indices) {
        values.push_back(table[index]);
    }
    return values;
}

TEST(Converter, StartsWithItsDefaults) {
    Converter sized(4000, 3000);
    EXPECT_THAT((std::array{sized.m_pad_width, sized.m_pad_height, sized.m_margin}),
                ElementsAre(4032, 3032, 16));
    EXPECT_THAT((std::array{sized.m_half_dir_same_th, sized.m_half_dir_diff_th, sized.m_half_dir_hv_power,
                            sized.m_half_dir_str_sum, sized.m_half_dir_diff_max}),
                ElementsAre(165, 220, 64, 2000, 1536));
    EXPECT_THAT(
        (std::array{sized.m_intrach_wmult, sized.m_sharech_wmult, sized.m_interch_wmult, sized.m_GhpfHVg,
                    sized.m_GhpfSBg, sized.m_pedestal_in, sized.m_pedestal_out, sized.flat_detect_mode}),
        ElementsAre(8, 16, 8, 4, 4, 64, 64, 1));
    EXPECT_THAT((std::array{sized.m_wb_gr, sized.m_wb_gb, sized.m_wb_r, sized.m_wb_b, sized.Rd, sized.Bd,
                            sized.RGd, sized.BGd}),
                ElementsAre(1024, 1024, 1024, 1024, 1721, 1721, 2910, 2910));
    EXPECT_THAT(sized.m_desat_w1, ElementsAre(100, 350, 650));
    EXPECT_THAT(sized.m_desat_w2, ElementsAre(1024, 200, 50, 150));
    EXPECT_THAT(std::span(sized.m_flat_knots).subspan<12>(), ElementsAre(4, 6, 9, 13, 20, 30));

    Converter bare;
    EXPECT_EQ(bare.m_margin, 8);
    EXPECT_THAT((std::array<const void*, 6>{bare.v_seed_c1, bare.v_seed_c2, bare.v_seed_c3, bare.v_seed_g,
                                            bare.m_v_seed_wb, bare.h_lfsr}),
                testing::Each(nullptr));
    EXPECT_STREQ(bare.GetVersion(), "QRX_Bayer_Converter_v13kq8_core_opt");
}

TEST(Converter, RegisterVisitsEveryStateBeforeItReturns) {
    Converter converter;
    EXPECT_EQ(converter.GetNextLFSR_10b(0), 0);
    // Only the low ten bits count: 5 * 1024 drops out and 147 shifts to 294. The zero above maps
    // to itself, so a register that starts at zero would never leave it.
    EXPECT_EQ(converter.GetNextLFSR_10b(147 + 5 * 1024), 294);
    for (int start = 1; start <= 1023; ++start) {
        int steps = 0;
        int state = start;
        do {
            state = converter.GetNextLFSR_10b(state);
            // The bound ends the loop at 1024 steps if a state never comes back, so a broken
            // register fails the assertion instead of hanging.
            ++steps;
        } while (state != start && steps <= 1023);
        ASSERT_EQ(steps, 1023) << start;
    }
}

TEST(Converter, DitherTables) {
    Converter converter(4000, 3000);
    // The table starts with the successor of 147, which is 294, and each further entry is one
    // register step on.
    EXPECT_THAT(at(converter.h_lfsr, {0, 1, 2, 3, 4}), ElementsAre(294, 588, 152, 304, 608));
    for (int k = 1; k < Converter::kLfsrTableSize; ++k) {
        ASSERT_EQ(converter.h_lfsr[k], converter.GetNextLFSR_10b(converter.h_lfsr[k - 1]));
    }
    // These seeds advance by 779 modulo 1023: 985 + 779 = 1764, less 1023 is 741.
    EXPECT_THAT(at(converter.v_seed_c1, {0, 1, 2, 5, 757}),
                ElementsAre(985, 741, 497, 788, (985 + 779 * 757) % 1023));
    EXPECT_EQ(converter.v_seed_c2[0], 867);
    EXPECT_EQ(converter.v_seed_c3[0], 711);
    EXPECT_THAT(at(converter.v_seed_g, {0, 1, 2, 3}), ElementsAre(489, 366, 106, 422));
    EXPECT_THAT(at(converter.m_v_seed_wb, {0, 1, 2, 3}), ElementsAre(293, 93, 904, 651));
}

TEST(Converter, Curves) {
    Converter converter(192, 56);
    // The first of these knots has a bit set above the low 16, yet the curve below starts from 30:
    // only the low half of a knot is used.
    std::ranges::copy(std::array{65536 + 30, 20, 13, 9, 6, 4}, converter.m_flat_knots + 12);
    converter.RunHAL();
    // Between the knots 350 and 650 the weight falls from 1024 to 100. At 500 that is 1024 - 150 *
    // 924 / 300 = 562. The division drops its fraction, so 649 gives 1024 - 920 = 104.
    EXPECT_THAT(at(converter.DesatW1_LUT, {350, 351, 500, 649, 650, 1023}),
                ElementsAre(1024, 1021, 562, 104, 100, 100));
    EXPECT_THAT(at(converter.DesatW2_LUT, {50, 51, 100, 149, 150}), ElementsAre(200, 208, 612, 1015, 1024));
    EXPECT_THAT(at(converter.Flat_LUT_G, {0, 16, 32, 48, 64, 100, 512, 1023}),
                ElementsAre(0, 2, 4, 5, 6, 7, 20, 29));
    // A falling curve rounds down, not towards zero. Index 40 lies 8 of 32 steps from 30 to 20, a
    // change of -2.5 that becomes -3 and gives 27.
    EXPECT_THAT(at(converter.Flat_LUT_B, {32, 33, 40, 64, 100, 1023}), ElementsAre(30, 29, 27, 20, 16, 4));
    EXPECT_EQ(converter.LinearInterp(40, 32, 5, 30, 20), 27);

    // With flat detection off, RunHAL leaves the flat curves as they were, so the cleared knot
    // does not show. Equal desaturation knots turn the ramp into a step, without a division by
    // their zero distance.
    converter.flat_detect_mode = 0;
    converter.m_flat_knots[12] = 0;
    converter.m_desat_w1[2] = converter.m_desat_w1[1];
    converter.RunHAL();
    EXPECT_EQ(converter.Flat_LUT_B[32], 30);
    EXPECT_THAT(at(converter.DesatW1_LUT, {350, 351}), ElementsAre(1024, 100));
}

TEST(Converter, InverseGains) {
    Converter converter;
    // The inverse is 1048576 / gain, rounded by adding half the gain before a truncating division:
    // 1000 gives 1049076 / 1000 = 1049. For -1024 the quotient -1023.5 truncates to -1023. A gain
    // of zero has no quotient and yields -1.
    for (const auto& [gain, inverse] : {std::pair{1024, 1024},
                                        {1000, 1049},
                                        {1536, 683},
                                        {700, 1498},
                                        {3, 349525},
                                        {0, -1},
                                        {-1024, -1023},
                                        {INT_MIN, 0}}) {
        converter.m_wb_b = gain;
        converter.RunHAL();
        EXPECT_EQ(converter.t_iwb_b, inverse) << gain;
    }
    // The bypass overrides the gain of INT_MIN left by the loop: the inverse becomes the neutral
    // 1024 and both derived pedestals become zero.
    converter.m_wb_bypass = 1;
    converter.RunHAL();
    EXPECT_THAT((std::array{converter.t_iwb_b, converter.t_pedestal_in, converter.t_pedestal_out}),
                ElementsAre(1024, 0, 0));
}

TEST(Converter, ColourPhaseAndWindowOffsets) {
    Converter converter(192, 56);
    constexpr int kPitch = 192 + 32;
    // Each triple is column start, row start and diagonal phase. The low bit of the order moves
    // the column by 2 and the high bit moves the row by 2; the phase is 1 when just one of them
    // moved.
    const std::array<std::array<int, 3>, 4> phases = {{{0, 0, 0}, {2, 0, 1}, {0, 2, 1}, {2, 2, 0}}};
    for (int order = 0; order < 4; ++order) {
        converter.m_pix_order = order;
        converter.RunHAL();
        EXPECT_EQ((std::array{converter.m_col_start, converter.m_row_start, converter.m_diag_phase}),
                  phases[order])
            << order;
    }
    // The first index is the column.
    const auto& win9 = converter.m_win9_offsets;
    // The nine-wide window reaches from -3 to +5 on both axes, so [8][0] means column +5 in row
    // -3. The ten-wide one below starts at -4 instead.
    EXPECT_THAT((std::array{win9[0][0], win9[8][0], win9[0][8], win9[3][3], win9[8][8]}),
                ElementsAre(-3 * kPitch - 3, -3 * kPitch + 5, 5 * kPitch - 3, 0, 5 * kPitch + 5));
    const auto& win10 = converter.m_win10_offsets;
    EXPECT_THAT((std::array{win10[0][0], win10[9][0], win10[0][9], win10[4][4], win10[9][9]}),
                ElementsAre(-4 * kPitch - 4, -4 * kPitch + 5, 5 * kPitch - 4, 0, 5 * kPitch + 5));
}

TEST(Converter, BypassAndUnsupportedOrdersTouchOnlyWhatTheyMust) {
    Converter converter(192, 56);
    Image padded(192 + 32, 56 + 32);
    // The plane has 224 * 88 = 19712 samples, so each gets its own 16-bit value and a copy from a
    // wrong position cannot match.
    std::iota(padded.samples.begin(), padded.samples.end(), 0);
    Image out(192, 56, 7);

    converter.m_bypass = 1;
    converter.m_clock_start = 11;
    converter.m_clock_end = 22;
    EXPECT_EQ(converter.RunHW(padded.data(), out.data(), 192, 56), 1);
    int misplaced = 0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            misplaced += out(y, x) != padded(y + 16, x + 16);
        }
    }
    EXPECT_EQ(misplaced, 0);
    EXPECT_THAT((std::array{converter.m_clock_start, converter.m_clock_end}), ElementsAre(11, 22));

    converter.m_bypass = 0;
    for (const int order : {1, 2}) {
        converter.m_pix_order = order;
        Image untouched(192, 56, 7);
        EXPECT_EQ(test::stdoutOf([&] { converter.RunHW(padded.data(), untouched.data(), 192, 56); }),
                  "Unsupported Bayer order\n");
        EXPECT_EQ(untouched, Image(192, 56, 7));
    }
}

TEST(Converter, FramesThatThePipelineCannotTakeAreLoggedAndLeftAlone) {
    // The limits are 192 to 12036 columns, at least 56 rows, and a margin of 16. The 61 rows
    // exceed the 60 that the converter was built for.
    const struct {
        int width, height, margin;
    } cases[] = {{191, 56, 16}, {192, 55, 16}, {12037, 56, 16}, {192, 61, 16}, {192, 56, 8}, {-1, -1, 16}};
    Converter converter(192, 60);
    for (const auto& c : cases) {
        converter.m_margin = c.margin;
        // The null planes prove that the refusal comes before any sample is touched.
        EXPECT_THAT(test::logOf([&] { EXPECT_EQ(converter.RunHW(nullptr, nullptr, c.width, c.height), 1); }),
                    ElementsAre(StartsWith("6 cannot remosaic")))
            << c.width << " x " << c.height;
    }
    Converter withoutTables;
    // With the margin and size now acceptable, the absent dither tables are the reason left for a
    // refusal.
    withoutTables.m_margin = 16;
    EXPECT_EQ(test::logOf([&] { withoutTables.RunHW(nullptr, nullptr, 192, 56); }).size(), 1);
}

TEST(Converter, RawDumps) {
    Converter converter;
    Image plane(4, 3);
    // The low bytes run from '@' upwards and the high byte stays 'A', which makes a little-endian
    // dump readable as text.
    std::iota(plane.samples.begin(), plane.samples.end(), 0x4140);
    test::TempFile file;
    // The last argument strips a margin of 1 from each side, so 4x3 leaves the two middle samples
    // 0x4145 and 0x4146.
    EXPECT_EQ(converter.rawFileWrite(plane.data(), file.path(), 4, 3, 1), 1);
    EXPECT_EQ(file.content(), "EAFA");
    EXPECT_EQ(converter.rawFileWrite(reinterpret_cast<std::int16_t*>(plane.data()), file.path(), 2, 2), 1);
    EXPECT_EQ(file.content(), "@AAABACA");

    // The first path opens but refuses the bytes, the second cannot be opened at all; both have to
    // come back as 0.
    for (std::string path : {"/dev/full", "/no/such/folder"}) {
        EXPECT_EQ(converter.rawFileWrite(plane.data(), path.data(), 4, 3), 0) << path;
    }
}

}  // namespace
}  // namespace quarnix
