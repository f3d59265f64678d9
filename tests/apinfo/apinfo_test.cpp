/*
 * Writes the frame and ISP records to a text file, reads them back and pins both the text and the
 * parser's tolerance. Records built by counting give the fields distinct values, so a field
 * printed or read in the wrong place is noticed. Parsing stores values as it goes: fields absent
 * from the text keep what they had, and an error leaves the earlier ones changed.
 */
#include "quarnix/apinfo.h"

#include <gmock/gmock.h>

#include <array>
#include <bit>
#include <numeric>

#include "support/capture.h"
#include "support/temp_file.h"

namespace quarnix {
namespace {

using test::TempFile;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

using IspWords = std::array<std::int32_t, 2201>;

ISP_info countingIsp() {
    IspWords words;
    // Starting at -2 brings negative numbers into the dump; the last of the 2201 words is then
    // 2198, the cct seen at the end of the text.
    std::iota(words.begin(), words.end(), -2);
    return std::bit_cast<ISP_info>(words);
}

// Every field differs from every other: word i holds i.
Run4pixelproc_input countingFrame() {
    std::array<std::int32_t, 68> words;
    std::iota(words.begin(), words.end(), 0);
    auto frame = std::bit_cast<Run4pixelproc_input>(words);
    // This field is a float, so a small counting word would be a tiny fraction. The new value has
    // seven digits and prints with six, as 1.23457e+06.
    frame.total_gain = 1234567;
    return frame;
}

std::string dump(Run4pixelproc_input* frame, ISP_info* isp) {
    // The file already holds text, so a dump that appended to it would fail the comparisons.
    TempFile file("longer than nothing");
    EXPECT_EQ(Run4pixelProc_dumpAPinfo(file.path(), frame, isp), 1);
    return file.content();
}

int parse(const std::string& text, Run4pixelproc_input* frame, ISP_info* isp) {
    // The temporary file object lives until the end of this expression, so its path stays valid
    // throughout the parse.
    return Run4pixelProc_parseAPinfo(TempFile(text).path(), frame, isp);
}

TEST(ApInfo, DumpHasItsFixedForm) {
    Run4pixelproc_input frame = countingFrame();
    ISP_info isp = countingIsp();
    const std::string text = dump(&frame, &isp);

    EXPECT_THAT(text,
                StartsWith("iWidth : 31\niHeight : 32\norgWidth : 49\norgHeight : 50\nwb_rgain : 36\n"
                           "wb_grgain : 35\nwb_gbgain : 38\nwb_bgain : 37\nanalog_gain : 39\n"
                           "digital_gain : 40\ntotal_gain : 1.23457e+06\npix_order : 43\n"
                           "input_pack_type : 51\noutput_pack_type : 52\npad_modulo : 53\nmode : 44\n"
                           "Lens_pos : 54\npedestal : 42\ncrop_enable : 46\nstartX : 47\nstartY : 48\n\n"
                           "info_mem_size : -2\nccm[3][3] : \n-1 0 1 \n2 3 4 \n5 6 7 \n\n"
                           "gamma_x[257] : \n8 9 "));
    EXPECT_THAT(text, HasSubstr(" 1613 \n\nLSC_Table_GB[17][17] : \n1614 "));
    EXPECT_THAT(text, EndsWith("SW_TNC_I4FINALTARGET : 2196\nluxidx : 2197\ncct : 2198\n\nEnd Dump\n"));
    EXPECT_EQ(std::ranges::count(text, '\n'), 125);

    EXPECT_EQ(dump(nullptr, nullptr), "Run4pixelproc_input is Empty\n\nISP_info is Empty\n\n");
}

TEST(ApInfo, ParseReadsADumpBack) {
    Run4pixelproc_input frame = countingFrame();
    ISP_info isp = countingIsp();
    const std::string text = dump(&frame, &isp);

    Run4pixelproc_input frameBack{};
    ISP_info ispBack{};
    EXPECT_EQ(parse(text, &frameBack, nullptr), 1);
    EXPECT_EQ(parse(text, nullptr, &ispBack), 1);
    EXPECT_EQ(std::bit_cast<IspWords>(ispBack), std::bit_cast<IspWords>(isp));
    EXPECT_EQ(frameBack.total_gain, 1234570);
    // The frame is compared by its dump because the dump lists only some of its words, and
    // total_gain comes back rounded to 1234570.
    EXPECT_EQ(dump(&frameBack, &ispBack), text);
}

// The later iWidth wins, and both keys on the third line take 12, the leading number between the
// two colons. A line that opens a table is not searched for further keys, so cct stays 0, and a
// fourth number in a row of three is ignored.
TEST(ApInfo, ParseTakesKeysAnywhereAndLeadingNumbers) {
    Run4pixelproc_input frame{};
    frame.startX = 5;
    ISP_info isp{};
    EXPECT_EQ(parse("iWidth : 1\n\nxiWidthx mode: 12abc : 9\nccm[3][3] cct : 8\n1 2 3 4\n4 5 6\n7 8 9",
                    &frame, &isp),
              1);
    EXPECT_THAT((std::array{frame.iWidth, frame.mode, frame.startX, isp.cct}), ElementsAre(12, 12, 5, 0));
    EXPECT_THAT(isp.ccm[1], ElementsAre(4, 5, 6));
    EXPECT_THAT(isp.ccm[2], ElementsAre(7, 8, 9));
}

TEST(ApInfo, ParseThrowsOnBadNumbersAndReportsMissingOnes) {
    Run4pixelproc_input frame{};
    ISP_info isp{};
    EXPECT_THROW(parse("iWidth : 7\niHeight : x\n", &frame, &isp), std::invalid_argument);
    EXPECT_EQ(frame.iWidth, 7);
    EXPECT_THROW(parse("iWidth : 2147483648\n", &frame, &isp), std::out_of_range);
    EXPECT_THROW(parse("total_gain : 1e60\n", &frame, &isp), std::out_of_range);
    // The double space makes an empty field, which is no number and therefore throws instead of
    // being skipped.
    EXPECT_THROW(parse("ccm[3][3] : \n1  2 3\n", &frame, &isp), std::invalid_argument);

    // Text that ends too soon gives 0 and no exception: no value after the key, 2 of 257 numbers,
    // or one row of three.
    for (const char* text : {"iWidth\n", "iWidth :", "gamma_x[257] : \n1 2\n", "ccm[3][3] : \n1 2 3\n"}) {
        EXPECT_EQ(parse(text, &frame, &isp), 0) << text;
    }
}

TEST(ApInfo, FileFailuresGiveZero) {
    Run4pixelproc_input frame{};
    EXPECT_EQ(test::stdoutOf([&] {
                  EXPECT_EQ(Run4pixelProc_dumpAPinfo("/no/such/folder", &frame, nullptr), 0);
                  EXPECT_EQ(Run4pixelProc_parseAPinfo("/no/such/file", &frame, nullptr), 0);
              }),
              "Fail to Read file on dumpAPinfo\nFail to Read file on ParseAPinfo\n");
    // The device opens normally but refuses the data, so the failure shows only if the stream is
    // checked after writing. Likewise, the directory below fails when it is read.
    EXPECT_EQ(Run4pixelProc_dumpAPinfo("/dev/full", &frame, nullptr), 0);
    EXPECT_EQ(Run4pixelProc_parseAPinfo("/", &frame, nullptr), 0);
}

TEST(ApInfo, SplitKeepsEmptyFieldsButTheLast) {
    EXPECT_THAT(splitString(":a::b:", ':'), ElementsAre("", "a", "", "b"));
    EXPECT_THAT(splitString(":", ':'), ElementsAre(""));
    EXPECT_THAT(splitString("", ':'), ElementsAre());
}

}  // namespace
}  // namespace quarnix
