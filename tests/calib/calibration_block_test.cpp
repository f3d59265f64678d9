/*
 * Writes calibration blocks in either byte order, reads them back and checks how damaged ones are
 * judged. Most tests start from one small sample block, made by sampleBlock, and pass it whole or
 * edited to a fresh reader. The reader takes the order from the mark at the start and needs
 * buffer_length set before the call, since the length stored in the block may itself be wrong.
 */
#include "calib/calibration_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

#include "support/capture.h"
#include "support/guarded_buffer.h"
#include "testkit/calibration_block.h"

namespace quarnix {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testkit::ByteOrder;

// Two tables of 2 x 1 points in a block of 72 bytes: 64 of header, 4 of tables, 2 of filler and the checksum.
int writeSample(CalibrationBlock& writer, std::uint16_t* block, int pattern = 3, int length = 72) {
    // The product 2 x 1 points x 2 tables must equal the four table bytes passed at the end.
    return writer.RunEEPROMwrite(block, 2, 1, 300, 7, 11, 12, pattern, 2, new std::uint16_t[2]{5, 6},
                                 new std::uint16_t[2]{0x1234, 0x1300}, new std::uint16_t[2]{0x0F01, 0x0F02},
                                 length, new std::uint8_t[4]{10, 20, 30, 40});
}

Bytes sampleBlock(std::uint16_t mark, int pattern = 3, int length = 72) {
    // A vector of words keeps the block aligned for 16-bit writes and starts at zero, so the
    // filler bytes are known.
    std::vector<std::uint16_t> words(length / 2);
    CalibrationBlock writer(mark);
    EXPECT_EQ(writeSample(writer, words.data(), pattern, length), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words.data());
    return {bytes, bytes + length};
}

// The block ends at an inaccessible page; one of odd length is therefore misaligned too.
int readInto(CalibrationBlock& reader, const Bytes& block) {
    const test::GuardedBuffer buffer(block.size());
    std::ranges::copy(block, buffer.data());
    // Gives the real size, which may be smaller than the length the block claims.
    reader.buffer_length = static_cast<int>(block.size());
    const int status = reader.RunEEPROMread(buffer.data<std::uint16_t>());
    EXPECT_EQ(reader.status, status);
    // Reading must leave the block as it was, even when its byte order differs from the
    // processor's.
    EXPECT_TRUE(std::ranges::equal(block, buffer.bytes()));
    return status;
}

Bytes slice(const Bytes& bytes, int first, int count) {
    return {bytes.begin() + first, bytes.begin() + first + count};
}

TEST(CalibrationBlock, IsWrittenByteForByteInBothOrders) {
    // clang-format off
    Bytes expected = {
        0xFF, 0,  0, 72,  0, 2,  0, 1,  1, 44,  0, 7,  0, 11,  0, 12,  0, 3,  0, 2,
        0, 5,     0, 6,     0, 0,  0, 0,  0, 0,  0, 0,
        0x12, 0x34,  0x13, 0,  0, 0,  0, 0,  0, 0,  0, 0,
        0x0F, 1,  0x0F, 2,  0, 0,  0, 0,  0, 0,  0, 0,
        0, 0,  0, 0,  0, 0,  0, 0,
        10, 20,  30, 40,  0, 0,
        643 >> 8, 643 & 255};
    // clang-format on
    ASSERT_EQ(std::accumulate(expected.begin(), expected.end() - 2, 0), 643);
    EXPECT_EQ(sampleBlock(CalibrationBlock::kBigEndianMark), expected);

    // Table bytes are swapped in pairs too, although each is a value of its own: 10, 20 is stored
    // as 20, 10.
    for (std::size_t i = 0; i < expected.size(); i += 2) {
        std::swap(expected[i], expected[i + 1]);
    }
    EXPECT_EQ(sampleBlock(CalibrationBlock::kLittleEndianMark), expected);
}

// With pattern 3 the three lists have 6 words each and 8 more bytes bring the header to 64. With
// pattern 4 they have 8 words, so they start at 20, 36 and 52 and the tables follow directly at
// 68. Four table bytes and the checksum then make 74.
TEST(CalibrationBlock, HeaderGrowsFromAPixelPatternOfFour) {
    const Bytes block = sampleBlock(CalibrationBlock::kBigEndianMark, 4, 74);
    EXPECT_THAT(slice(block, 20, 2), ElementsAre(0, 5));
    EXPECT_THAT(slice(block, 36, 2), ElementsAre(0x12, 0x34));
    EXPECT_THAT(slice(block, 52, 2), ElementsAre(0x0F, 1));
    EXPECT_THAT(slice(block, 68, 4), ElementsAre(10, 20, 30, 40));
}

TEST(CalibrationBlock, ReadsBackEveryField) {
    for (const auto& [mark, status] : {std::pair{0x00FF, 1}, std::pair{0xFF00, 2}}) {
        for (const int pattern : {1, 3, 4, 9}) {
            // 140 bytes leave room for the longest header tried, that of pattern 9.
            Bytes block = sampleBlock(mark, pattern, 140);
            std::array<std::uint16_t, 8> header{};
            // The names refer to the elements of header, so the values the reader stores through
            // them can be compared in one go.
            auto& [gx, gy, width, height, stepX, stepY, patternRead, tables] = header;
            std::array<std::uint16_t, 2> types{};
            std::array<std::uint16_t, 2> max{};
            std::array<std::uint16_t, 2> min{};
            std::array<std::uint8_t, 4> bytes{};

            CalibrationBlock reader;
            reader.buffer_length = 140;
            EXPECT_EQ(reader.RunEEPROMread(gx, gy, width, height, stepX, stepY, patternRead, tables,
                                           types.data(), max.data(), min.data(), bytes.data(),
                                           reinterpret_cast<std::uint16_t*>(block.data())),
                      status);
            EXPECT_EQ(reader.byte_order_mark, mark);
            EXPECT_EQ(reader.data_length, 140);
            EXPECT_THAT(header, ElementsAre(2, 1, 300, 7, 11, 12, pattern, 2));
            EXPECT_THAT(types, ElementsAre(5, 6));
            EXPECT_THAT(max, ElementsAre(0x1234, 0x1300));
            EXPECT_THAT(min, ElementsAre(0x0F01, 0x0F02));
            EXPECT_THAT(bytes, ElementsAre(10, 20, 30, 40));

            // The pointer must be null after the release, so that it cannot be used or released
            // again.
            EXPECT_EQ(reader.deleteBuffer(), 1);
            EXPECT_EQ(reader.gain_tables, nullptr);
        }
    }
}

TEST(CalibrationBlock, ReadsTablesThatEndInsideAWord) {
    // One table of three bytes leaves the last in half a word. In little-endian order the pairs
    // are swapped, so the 9 is the second byte of its word and the reader has to look past the
    // table's plain end to find it.
    const testkit::Calibration calibration = {3, 1, 1, 1, {{0, 1, {7, 8, 9}}}};
    for (const ByteOrder order : {ByteOrder::kBigEndian, ByteOrder::kLittleEndian}) {
        CalibrationBlock reader;
        ASSERT_LE(readInto(reader, testkit::calibrationBlock(calibration, order)), 2);
        EXPECT_THAT(Bytes(reader.gain_tables, reader.gain_tables + 3), ElementsAre(7, 8, 9));
    }
}

// Status 1 is a good big-endian block, 3 an unknown mark, 4 a wrong checksum and 5 sizes that do
// not fit. The edits change low or high bytes of the header words: offset 3 belongs to the length,
// 5 and 7 to the grid, 17 to the pattern and 19 to the number of tables. Seven table bytes from 64
// end at 71, over the checksum at 70, while six just fit. 0x8000 x 0x8000 x 4 is 2^32, which would
// wrap to 0 in 32 bits.
TEST(CalibrationBlock, JudgesDamagedBlocks) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> edits;  // offset and new byte
        bool resealed;
        int size;
        int status;
    };
    const Case cases[] = {
        {"a byte to spare", {}, false, 73, 1},
        {"changed filler with its checksum", {{68, 9}}, true, 72, 1},
        {"tables that fill the block", {{5, 3}}, true, 72, 1},
        {"unknown mark", {{1, 0xFF}}, true, 72, 3},
        {"changed table byte", {{65, 21}}, false, 72, 4},
        {"changed filler", {{68, 9}}, false, 72, 4},
        {"length 2", {{3, 2}}, false, 72, 4},
        {"a byte short", {}, false, 71, 5},
        {"cut inside the fixed words", {{3, 18}}, true, 19, 5},
        {"one byte", {}, false, 1, 5},
        {"empty", {}, false, 0, 5},
        {"length 0", {{3, 0}}, false, 72, 5},
        {"length 1", {{3, 1}}, false, 72, 5},
        {"odd length", {{3, 71}}, true, 72, 5},
        {"checksum inside the header", {{3, 64}, {19, 0}}, true, 72, 5},
        {"header beyond the block", {{16, 0xFF}}, true, 72, 5},
        {"more tables than list slots", {{17, 1}, {19, 3}}, true, 72, 5},
        {"tables over the checksum", {{5, 7}, {19, 1}}, true, 72, 5},
        {"tables of 2^32 bytes", {{4, 0x80}, {5, 0}, {6, 0x80}, {7, 0}, {19, 4}}, true, 72, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = sampleBlock(CalibrationBlock::kBigEndianMark);
        for (const auto& [offset, byte] : c.edits) {
            block[offset] = byte;
        }
        // Without a new checksum an edited block would already fail with status 4, and the check
        // meant by the case would not be reached.
        if (c.resealed) {
            testkit::resealCalibrationBlock(block);
        }
        block.resize(c.size);

        CalibrationBlock reader;
        EXPECT_EQ(readInto(reader, block), c.status);
        // A refused block leaves the reader with neither a table count nor tables, so callers
        // cannot pick up half-read data.
        EXPECT_EQ(reader.table_num != 0, c.status == 1);
        EXPECT_EQ(reader.gain_tables != nullptr, c.status == 1);
    }
}

TEST(CalibrationBlock, UnknownMarkIsWrittenInProcessorOrder) {
    std::array<std::uint16_t, 36> words{};
    auto* bytes = reinterpret_cast<std::uint8_t*>(words.data());
    CalibrationBlock writer(0x0102);
    // The block is still written, but the result is 1 where the two known marks give 0.
    EXPECT_EQ(writeSample(writer, words.data()), 1);
    EXPECT_EQ(words[4], 300);
    EXPECT_EQ(bytes[64], 10);

    // Only the mark differs from the sample: its bytes FF and 00 give way to 01 and 02, which
    // makes 391.
    EXPECT_EQ(writer.CalcCheckSum(bytes), 643 - 0xFF + 1 + 2);
    EXPECT_EQ(writer.RunCheckSum(bytes), 1);
    ++bytes[69];
    EXPECT_EQ(writer.RunCheckSum(bytes), 0);
}

// The checksum belongs in the last two bytes, so a length of 0 or 1 would put it before the block.
// The extra word in front catches such a write.
TEST(CalibrationBlock, LengthsWithoutRoomForAChecksumStayInTheBuffer) {
    for (const int length : {0, 1}) {
        std::vector<std::uint16_t> words(1 + 36, 0xABCD);
        CalibrationBlock writer;
        writeSample(writer, &words[1], 3, length);
        EXPECT_EQ(words[0], 0xABCD);
        EXPECT_EQ(words[1], CalibrationBlock::kBigEndianMark);

        // With length 0, a check that read the word in front would find 0, equal to the sum of no
        // bytes, and wrongly pass.
        words[0] = 0;
        EXPECT_EQ(writer.RunCheckSum(reinterpret_cast<std::uint8_t*>(&words[1])), 0);
    }
}

TEST(CalibrationBlock, CrcHelpersGiveThePublishedCheckValues) {
    std::array<std::uint8_t, 13> text = {'1', '2', '3', '4', '5', '6', '7', '8', '9', 1, 2, 3, 4};
    CalibrationBlock helper;
    EXPECT_EQ(helper.getDataCRC(text.data(), 9), 0xCBF43926);
    // Only the low 32 bits of the length count, so this also covers nine bytes.
    EXPECT_EQ(helper.getDataCRC(text.data(), (1UL << 32) + 9), 0xCBF43926);
    // The last four of the 13 bytes are left out of the CRC, which is compared with the argument
    // and not with those bytes. Size 4 therefore covers nothing and gives 0, and size 3 is
    // refused.
    EXPECT_EQ(helper.CheckCRC(text.data(), 13, 0xCBF43926), 1);
    EXPECT_EQ(helper.CheckCRC(text.data(), 13, 0xCBF43927), 0);
    EXPECT_EQ(helper.CheckCRC(text.data(), 4, 0), 1);
    EXPECT_EQ(helper.CheckCRC(text.data(), 3, 0), 0);

    // CRC-32C, taken in two pieces.
    std::array<unsigned int, 256> table{};
    helper.makeCRCtable(table.data(), 0x82F63B78);
    const unsigned int start = helper.calcCRC(text.data(), 4, 0, table.data());
    // The result of the first piece is the start value of the second, with no adjustment in
    // between.
    EXPECT_EQ(helper.calcCRC(&text[4], 5, start, table.data()), 0xE3069283);
    EXPECT_EQ(helper.calcCRC(text.data(), -1, start, table.data()), start);
}

// The mark is shown as read, 65280 or 0xFF00, while the other fields are already in processor
// order: 4660 is 0x1234. The lists show two entries, one for each table, and not all six slots.
TEST(CalibrationBlock, ShowsItsHeader) {
    CalibrationBlock reader;
    readInto(reader, sampleBlock(CalibrationBlock::kLittleEndianMark));
    EXPECT_EQ(test::stdoutOf([&] { EXPECT_EQ(reader.ShowHeader(), 0); }),
              "EEPROM Header\n\n"
              "\t Big Endian : 65280\n"
              "\t Data Length : 72\n"
              "\t Grid Num x : 2\n"
              "\t Grid Num y : 1\n"
              "\t Grid Width : 300\n"
              "\t Grid Height : 7\n"
              "\t Grid Step Inc x : 11\n"
              "\t Grid Step Inc y : 12\n"
              "\t Cal pixel pattern : 3\n"
              "\t Gain table num : 2\n"
              "\t AF type index : 5\t6\t\n"
              "\t Max gain : 4660\t4864\t\n"
              "\t Min gain : 3841\t3842\t\n");
}

}  // namespace
}  // namespace quarnix
