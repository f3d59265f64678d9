/*
 * Checks the two steps that turn a raw 64-byte page into defect positions. OTPDecode unpacks the
 * records into entries, shifts and mirrors them; Adjust_OTP_data then moves entries to the cropped
 * frame, drops those too near the border and finds the cluster centres. The decode and adjust
 * helpers run one step each and check that the stored count matches the entries. They take the
 * corrector by value, so a test can go on changing the registers of its own between calls.
 */
#include "calib/defect_pages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/capture.h"

namespace quarnix {
namespace {

using Decoded = StaticCorrector::Decoded_OTP;
using Position = StaticCorrector::Position;
using Entry = std::vector<Position>;
using Page = std::array<std::uint8_t, 64>;
using testing::ElementsAre;

// Four records: all of the group at (0x1234, 0x0ABC), the second and third pixel of the one at (0x56, 0x78),
// none of the third group, and the last pixel of the one at (0x20, 0x30).
Page samplePage(std::uint8_t type, std::uint8_t count) {
    Page page = {0xFF, 0x00, count,                                      //
                 0x10, 0x2A, 0x3B,  0x4C, 0x00, 0x00, 0x57, 0x68, 0xF6,  //
                 0x00, 0x00, 0x11,  0x00, 0x00, 0x00, 0x23, 0x00, 0x01};
    page[59] = 0x12;
    page[60] = 0x34;
    page[61] = 0x56;
    page[62] = 0x78;
    page[63] = type;
    return page;
}

// The page type is reported even for a page that is rejected, so it is checked for every input.
Decoded decode(StaticCorrector corrector, Page page) {
    Decoded decoded;
    corrector.OTPDecode(page.data(), &decoded);
    EXPECT_EQ(decoded.otp_count, decoded.otp_entries.size());
    EXPECT_EQ(decoded.otp_page_type, page[63]);
    return decoded;
}

// Only the third and fourth numbers, the frame size, are filled in; the padded sizes stay zero.
StaticCorrector correctorFor(int width, int height) {
    StaticCorrector corrector;
    StaticCorrector::ImageData_static image = {0, 0, width, height, 0, 0};
    corrector.Set_imgdata_value(&image);
    return corrector;
}

// Skips decoding: the entries are given directly and the centres start empty, so whatever they
// hold afterwards was found by the call.
Decoded adjust(StaticCorrector corrector, int type, const std::vector<Entry>& entries) {
    Decoded page = {static_cast<int>(entries.size()), 0, 0, type, entries, {}};
    corrector.Adjust_OTP_data(&page);
    EXPECT_EQ(page.otp_count, page.otp_entries.size());
    return page;
}

TEST(DefectPages, GroupRecordsIntoEntriesByType) {
    // A group covers 2 x 2 pixels, listed left to right and then down.
    const Entry first = {{0x1234, 0xABC}, {0x1235, 0xABC}, {0x1234, 0xABD}, {0x1235, 0xABD}};
    const Entry second = {{0x57, 0x78}, {0x56, 0x79}};
    const Entry fourth = {{0x21, 0x31}};
    const auto joined = [](Entry a, const Entry& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The count is in entries, not records: an entry takes one record for type 0, two for type 1
    // and four for type 2. A record without pixels still yields an empty entry, which keeps the
    // later ones at their index.
    EXPECT_THAT(decode({}, samplePage(0, 4)).otp_entries, ElementsAre(first, second, Entry{}, fourth));
    EXPECT_THAT(decode({}, samplePage(0, 1)).otp_entries, ElementsAre(first));
    EXPECT_THAT(decode({}, samplePage(1, 2)).otp_entries, ElementsAre(joined(first, second), fourth));
    EXPECT_THAT(decode({}, samplePage(2, 1)).otp_entries, ElementsAre(joined(joined(first, second), fourth)));
}

TEST(DefectPages, MalformedOnesHaveNoEntries) {
    // A page has room for 12 records, that is 12, 6 or 3 entries by type. One more rejects the
    // whole page instead of cutting it short. With type 2 a count of 64 asks for 256 records, a
    // number that would wrap to 0 in a byte.
    const std::array<int, 3> cases[] = {{0, 12, 12}, {0, 13, 0}, {1, 6, 6}, {1, 7, 0},  {2, 3, 3},
                                        {2, 4, 0},   {2, 64, 0}, {3, 1, 0}, {255, 1, 0}};
    for (const auto& [type, count, accepted] : cases) {
        EXPECT_EQ(decode({}, samplePage(type, count)).otp_count, accepted) << type << " " << count;
    }
    Page exchanged = samplePage(0, 1);
    std::swap(exchanged[0], exchanged[1]);
    EXPECT_EQ(decode({}, exchanged).otp_count, 0);
}

TEST(DefectPages, AreShiftedAndThenOriented) {
    StaticCorrector corrector = correctorFor(200, 300);
    // Offsets are subtracted, which puts the first pixel at (99, 249).
    corrector.regs.otp_offset_x = 0x1234 - 99;
    corrector.regs.otp_offset_y = 0xABC - 249;
    corrector.regs.orgWidth = 1200;
    corrector.regs.orgHeight = 2300;
    const auto pixels = [&](int order) {
        StaticCorrector oriented = corrector;
        oriented.regs.pix_order = order;
        return decode(oriented, samplePage(0, 1)).otp_entries.at(0);
    };
    EXPECT_EQ(pixels(0), (Entry{{99, 249}, {100, 249}, {99, 250}, {100, 250}}));
    // Bit 0 of the order mirrors across and bit 1 down, within the 200 x 300 frame: 199 - 99 = 100
    // and 299 - 249 = 50.
    EXPECT_EQ(pixels(1), (Entry{{100, 249}, {99, 249}, {100, 250}, {99, 250}}));
    EXPECT_EQ(pixels(2), (Entry{{99, 50}, {100, 50}, {99, 49}, {100, 49}}));
    EXPECT_EQ(pixels(3), (Entry{{100, 50}, {99, 50}, {100, 49}, {99, 49}}));

    corrector.regs.crop_enable = 1;
    // With cropping the mirror axis is that of the full sensor: 1199 - 99 = 1100 and 2299 - 249 =
    // 2050.
    EXPECT_EQ(pixels(3)[0], (Position{1100, 2050}));

    std::string complaints;
    // An unknown order acts like 0 but complains six times, even though the page has a single
    // entry.
    for (int block = 0; block < 6; ++block) {
        complaints += "[OTPDecode] Bayer order Error!\n";
    }
    EXPECT_EQ(test::stdoutOf([&] { EXPECT_EQ(pixels(7), pixels(0)); }), complaints);

    EXPECT_EQ(decode(corrector, samplePage(0, 1)).otp_base_x, 0);
    corrector.regs.otp_base_enable = 1;
    // The base is subtracted on top of the offsets, and positions may become negative here. It is
    // read from a page without entries too.
    EXPECT_EQ(pixels(0)[0], (Position{99 - 0x1357, 249 - 0x2468}));
    const Decoded empty = decode(corrector, samplePage(0, 0));
    EXPECT_EQ((Position{empty.otp_base_x, empty.otp_base_y}), (Position{0x1357, 0x2468}));
}

TEST(DefectPages, SingleDefectsKeepNinePixelsFromTheBorder) {
    StaticCorrector corrector = correctorFor(100, 60);
    corrector.regs.startX = 1000;
    corrector.regs.startY = 2000;
    // In a frame of 100 x 60 the outermost positions kept are (9, 9) and (90, 50). One pixel
    // beyond them drops its whole entry, while an empty entry passes.
    const std::vector<Entry> kept = {{{9, 9}}, {}, {{90, 50}}};
    EXPECT_EQ(adjust(corrector, 0,
                     {{{8, 30}}, kept[0], {{30, 8}}, kept[1], {{90, 30}, {91, 30}}, {{30, 51}}, kept[2]})
                  .otp_entries,
              kept);

    corrector.regs.crop_enable = 1;
    // The crop start is taken off before the border test: 1090 - 1000 = 90 and 2009 - 2000 = 9
    // pass, 1008 becomes 8 and fails. Until cropping was enabled the start had no effect.
    EXPECT_THAT(adjust(corrector, 0, {{{30, 30}}, {{1008, 2030}}, {{1090, 2009}}}).otp_entries,
                ElementsAre(Entry{{90, 9}}));
    // Type 3 passes through unchanged, neither moved nor tested.
    EXPECT_THAT(adjust(corrector, 3, {{{1, 1}}}).otp_entries, ElementsAre(Entry{{1, 1}}));
}

TEST(DefectPages, ClustersNeedACentreInsideAndASmallExtent) {
    // The centre is the middle of the extent, rounded up and then down to an even number: 100 to
    // 103 gives 102, 101 to 116 gives 108. An extent of 16 pixels is the largest accepted. A lone
    // pixel at 11 gets centre 10 and is dropped.
    const std::pair<Entry, std::vector<Position>> cases[] = {
        {{{100, 50}, {103, 51}}, {{102, 50}}},
        {{{101, 50}, {116, 50}}, {{108, 50}}},
        {{{101, 50}, {117, 50}}, {}},
        {{{50, 41}, {50, 56}}, {{50, 48}}},
        {{{50, 41}, {50, 57}}, {}},
        {{{12, 12}}, {{12, 12}}},
        {{{11, 50}}, {}},
        {{{50, 11}}, {}},
        {{{189, 89}}, {{188, 88}}},
        {{{190, 50}}, {}},
        {{{50, 90}}, {}},
        {{}, {}},
    };
    for (const auto& [cluster, centres] : cases) {
        const Decoded page = adjust(correctorFor(201, 100), 1, {cluster});
        EXPECT_EQ(page.otp_centres, centres) << testing::PrintToString(cluster);
        EXPECT_EQ(page.otp_count, centres.size());
    }
    // An empty cluster gets the centre 32766, which ordinary frames exclude. This frame is just
    // large enough to admit it, as 32778 - 12 = 32766.
    EXPECT_THAT(adjust(correctorFor(32778, 32778), 2, {{}}).otp_centres, ElementsAre(Position{32766, 32766}));
}

TEST(DefectPages, ClusterCentresAreEvenOnTheSensor) {
    StaticCorrector corrector = correctorFor(100, 100);
    corrector.regs.crop_enable = 1;
    corrector.regs.startX = 1001;
    corrector.regs.startY = 2000;
    // Evenness applies before the crop start is subtracted: 1013 becomes 1012 and then 11, an odd
    // number in the frame. For 1010 the result is 9, too close to the border.
    const Decoded page = adjust(corrector, 2, {{{1010, 2050}}, {{1013, 2051}}, {{1050, 2088}}});
    EXPECT_THAT(page.otp_entries, ElementsAre(Entry{{12, 51}}, Entry{{49, 88}}));
    EXPECT_THAT(page.otp_centres, ElementsAre(Position{11, 50}, Position{49, 88}));
}

}  // namespace
}  // namespace quarnix
