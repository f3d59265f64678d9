/*
 * Converts a calibration block between its stored bytes and the fields of a CalibrationBlock. A
 * read takes the byte order from the first word, checks length, checksum and room in that order,
 * and only then allocates the arrays and fills the fields. A write stores the fields in the
 * processor's order, adds the checksum and then exchanges the bytes of whatever differs from the
 * order that the mark names. Both directions take their offsets from Layout and HeaderWord, so
 * they change together. Reads need buffer_length set beforehand, writes data_length.
 */
#include "calib/calibration_block.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <span>
#include <utility>

#include "base/fixed_point.h"

using quarnix::CalibrationBlock;
using quarnix::low16;

namespace {

static_assert(std::endian::native == std::endian::little, "the writer starts from little-endian words");

// The fixed words, in the order in which the block holds them.
enum HeaderWord : std::size_t {
    kMark,
    kDataLength,
    kGridNumX,
    kGridNumY,
    kGridWidth,
    kGridHeight,
    kGridStepIncX,
    kGridStepIncY,
    kPixelPattern,
    kTableNum,
    kFixedWords,
};

enum List : std::size_t { kAfTypes, kMaxGains, kMinGains, kLists };

constexpr std::size_t kWordBytes = 2;
constexpr std::size_t kShortestHeaderWords = 32;

// Where the parts of variable size lie.
struct Layout {
    Layout(std::size_t pixelPattern, std::size_t tables, std::size_t gridNumX, std::size_t gridNumY)
        : listSlots(2 * pixelPattern), tableBytes(tables * gridNumX * gridNumY) {}

    explicit Layout(const CalibrationBlock& fields)
        : Layout(fields.pixel_pattern, fields.table_num, fields.grid_num_x, fields.grid_num_y) {}

    // A pixel pattern of 4 gives 8 slots, so the lists begin at words 10, 18 and 26. kLists gives
    // the word after the last list, here 34.
    std::size_t firstWordOf(List list) const { return kFixedWords + list * listSlots; }
    // That makes 34 header words; a pattern of 2 would end at word 22 and is padded to 32.
    std::size_t headerWords() const { return std::max(firstWordOf(kLists), kShortestHeaderWords); }
    std::size_t headerBytes() const { return headerWords() * kWordBytes; }

    std::size_t listSlots;
    std::size_t tableBytes;
};

// A block as it is stored. A little-endian one has the two bytes of every word exchanged.
class StoredBlock {
public:
    StoredBlock(std::span<const std::uint8_t> bytes, bool littleEndian)
        : bytes_(bytes), exchange_(littleEndian ? 1 : 0) {}

    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The byte that a big-endian block has at `offset`.
    std::uint8_t byte(std::size_t offset) const {
        assert((offset ^ exchange_) < bytes_.size());
        // An offset with its lowest bit flipped is the other byte of the same word: 2 becomes 3
        // and 3 becomes 2.
        return bytes_[offset ^ exchange_];
    }

    std::uint16_t word(std::size_t index) const {
        return low16(byte(index * kWordBytes) << 8 | byte(index * kWordBytes + 1));
    }

    Layout layout() const { return {word(kPixelPattern), word(kTableNum), word(kGridNumX), word(kGridNumY)}; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t exchange_;
};

// The sum does not depend on the order of the two bytes in a word, so it serves both byte orders.
// It fits an int: a 16-bit length allows at most 65533 bytes of 255, about 16.7 million.
int sumBeforeChecksum(const std::uint8_t* block, std::size_t length) {
    return length > kWordBytes ? std::accumulate(block, block + (length - kWordBytes), 0) : 0;
}

// What is wrong with a block whose mark is known; `intact` if nothing is.
GgcStatus verify(const StoredBlock& block, GgcStatus intact) {
    if (block.bytes().size() < kFixedWords * kWordBytes) {
        return GGC_STATUS_SHORT_BUFFER;
    }
    const std::size_t length = block.word(kDataLength);
    // An odd length is refused because an exchanged access to its last byte would fall one past
    // the end; 0 would make the index of the checksum word wrap around.
    if (length == 0 || length % kWordBytes != 0 || length > block.bytes().size()) {
        return GGC_STATUS_SHORT_BUFFER;
    }
    if (block.word(length / kWordBytes - 1) != low16(sumBeforeChecksum(block.bytes().data(), length))) {
        return GGC_STATUS_BAD_CHECKSUM;
    }
    const Layout layout = block.layout();
    // newList() reads table_num entries from each list, so more tables than slots would run into
    // the next list.
    const bool listsFit = block.word(kTableNum) <= layout.listSlots;
    // The last word is set aside for the checksum. With the shortest header, an intact block has
    // at least 64 + 2 = 66 bytes.
    const bool tablesFit = layout.headerBytes() + layout.tableBytes + kWordBytes <= length;
    return listsFit && tablesFit ? intact : GGC_STATUS_SHORT_BUFFER;
}

std::uint16_t* newList(const StoredBlock& block, List list) {
    const std::size_t first = block.layout().firstWordOf(list);
    const std::size_t count = block.word(kTableNum);
    auto* entries = new std::uint16_t[count];
    for (std::size_t i = 0; i < count; ++i) {
        entries[i] = block.word(first + i);
    }
    return entries;
}

std::uint8_t* newTables(const StoredBlock& block) {
    const Layout layout = block.layout();
    auto* tables = new std::uint8_t[layout.tableBytes];
    for (std::size_t i = 0; i < layout.tableBytes; ++i) {
        tables[i] = block.byte(layout.headerBytes() + i);
    }
    return tables;
}

void parse(const StoredBlock& block, CalibrationBlock& fields) {
    fields.data_length = block.word(kDataLength);
    fields.grid_num_x = block.word(kGridNumX);
    fields.grid_num_y = block.word(kGridNumY);
    fields.grid_width = block.word(kGridWidth);
    fields.grid_height = block.word(kGridHeight);
    fields.grid_step_inc_x = block.word(kGridStepIncX);
    fields.grid_step_inc_y = block.word(kGridStepIncY);
    fields.pixel_pattern = block.word(kPixelPattern);
    fields.table_num = block.word(kTableNum);
    // Each array goes into its field as soon as it exists, so that the destructor can free it if a
    // later allocation throws.
    fields.af_type_index = newList(block, kAfTypes);
    fields.max_gain = newList(block, kMaxGains);
    fields.min_gain = newList(block, kMinGains);
    fields.gain_tables = newTables(block);
}

GgcStatus read(std::span<const std::uint8_t> bytes, CalibrationBlock& fields) {
    if (bytes.size() < kWordBytes) {
        return GGC_STATUS_SHORT_BUFFER;
    }
    // Put together from single bytes, so the buffer needs no alignment. A block that starts with
    // FF 00 gives 0x00FF, the big-endian mark.
    fields.byte_order_mark = low16(bytes[0] | bytes[1] << 8);
    const bool littleEndian = fields.byte_order_mark == CalibrationBlock::kLittleEndianMark;
    if (!littleEndian && fields.byte_order_mark != CalibrationBlock::kBigEndianMark) {
        return GGC_STATUS_BAD_MARK;
    }
    const StoredBlock block(bytes, littleEndian);
    const GgcStatus intact = littleEndian ? GGC_STATUS_LITTLE_ENDIAN : GGC_STATUS_BIG_ENDIAN;
    const GgcStatus status = verify(block, intact);
    if (status == intact) {
        parse(block, fields);
    }
    return status;
}

// The arrays are null before the first read and after deleteBuffer(), whatever the counts say.
template <typename T>
std::span<const T> viewOf(const T* array, std::size_t count) {
    return {array, array != nullptr ? count : 0};
}

template <typename T>
void copyArray(const T* array, std::size_t count, T* to) {
    std::ranges::copy(viewOf(array, count), to);
}

void exchangeBytes(std::uint16_t* block, std::size_t firstWord, std::size_t endWord) {
    for (std::size_t i = firstWord; i < endWord; ++i) {
        block[i] = low16(block[i] << 8 | block[i] >> 8);
    }
}

void printList(const char* name, std::span<const std::uint16_t> entries) {
    std::printf("\t %s : ", name);
    for (const int entry : entries) {
        std::printf("%d\t", entry);
    }
    std::printf("\n");
}

}  // namespace

CalibrationBlock::CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1() = default;

CalibrationBlock::CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1(std::uint16_t mark) : byte_order_mark(mark) {}

CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1::~CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1() {
    deleteBuffer();
}

int CalibrationBlock::deleteBuffer() {
    // Setting the pointers to null lets this run again, from the destructor for instance, without
    // a double free. The counts stay as they are.
    delete[] std::exchange(af_type_index, nullptr);
    delete[] std::exchange(max_gain, nullptr);
    delete[] std::exchange(min_gain, nullptr);
    delete[] std::exchange(gain_tables, nullptr);
    return 1;
}

int CalibrationBlock::RunEEPROMread(std::uint16_t* block) {
    // A null block or a negative length becomes an empty view, which read() reports as
    // GGC_STATUS_SHORT_BUFFER.
    status = read(viewOf(reinterpret_cast<const std::uint8_t*>(block), std::max(buffer_length, 0)), *this);
    return status;
}

int CalibrationBlock::RunEEPROMread(std::uint16_t& gx, std::uint16_t& gy, std::uint16_t& width,
                                    std::uint16_t& height, std::uint16_t& tables, std::uint16_t* max_out,
                                    std::uint16_t* min_out, std::uint8_t* tables_out, std::uint16_t* block) {
    // After a failed read the values copied below are those from before it, which in a fresh
    // object means zeros and untouched output arrays.
    RunEEPROMread(block);
    gx = grid_num_x;
    gy = grid_num_y;
    width = grid_width;
    height = grid_height;
    tables = table_num;
    // The outputs carry no size: each list needs room for table_num entries, and the tables for
    // table_num x grid_num_x x grid_num_y bytes.
    copyArray(max_gain, table_num, max_out);
    copyArray(min_gain, table_num, min_out);
    copyArray(gain_tables, Layout(*this).tableBytes, tables_out);
    return status;
}

int CalibrationBlock::RunEEPROMread(std::uint16_t& gx, std::uint16_t& gy, std::uint16_t& width,
                                    std::uint16_t& height, std::uint16_t& step_x, std::uint16_t& step_y,
                                    std::uint16_t& pattern, std::uint16_t& tables, std::uint16_t* af_out,
                                    std::uint16_t* max_out, std::uint16_t* min_out, std::uint8_t* tables_out,
                                    std::uint16_t* block) {
    RunEEPROMread(gx, gy, width, height, tables, max_out, min_out, tables_out, block);
    step_x = grid_step_inc_x;
    step_y = grid_step_inc_y;
    pattern = pixel_pattern;
    copyArray(af_type_index, table_num, af_out);
    return status;
}

int CalibrationBlock::RunEEPROMwrite(std::uint16_t* block) {
    const Layout layout(*this);
    auto* bytes = reinterpret_cast<std::uint8_t*>(block);

    // A little-endian processor stores 0x00FF as FF 00 and 0xFF00 as 00 FF, which are the right
    // first bytes for either order. So the mark is not exchanged below.
    block[kMark] = byte_order_mark;
    block[kDataLength] = data_length;
    block[kGridNumX] = grid_num_x;
    block[kGridNumY] = grid_num_y;
    block[kGridWidth] = grid_width;
    block[kGridHeight] = grid_height;
    block[kGridStepIncX] = grid_step_inc_x;
    block[kGridStepIncY] = grid_step_inc_y;
    block[kPixelPattern] = pixel_pattern;
    block[kTableNum] = table_num;
    copyArray(af_type_index, table_num, block + layout.firstWordOf(kAfTypes));
    copyArray(max_gain, table_num, block + layout.firstWordOf(kMaxGains));
    copyArray(min_gain, table_num, block + layout.firstWordOf(kMinGains));
    copyArray(gain_tables, layout.tableBytes, bytes + layout.headerBytes());

    // A length below 2 leaves no word for the checksum.
    const std::size_t words = data_length / kWordBytes;
    const std::size_t checksumWord = words > 0 ? words - 1 : 0;
    if (words > 0) {
        // Taken when everything before it is in place. The exchanges below move bytes only within
        // their words and so leave the sum valid.
        block[checksumWord] = low16(CalcCheckSum(bytes));
    }

    // So far the numbers are little-endian, and the tables big-endian.
    switch (byte_order_mark) {
    case kBigEndianMark:
        // Unused slots and reserved words are exchanged with the rest of the header, while the
        // tables already lie as this order wants them.
        exchangeBytes(block, kDataLength, layout.headerWords());
        // The checksum word lies beyond the tables and needs its own exchange; without room for
        // one the range is empty.
        exchangeBytes(block, checksumWord, words);
        return 0;
    case kLittleEndianMark:
        // The numbers are right already, and only the words of the tables and the filler change:
        // table bytes 1, 2, 3, 4 are stored as 2, 1, 4, 3.
        exchangeBytes(block, layout.headerWords(), checksumWord);
        return 0;
    default:
        return 1;
    }
}

int CalibrationBlock::RunEEPROMwrite(std::uint16_t* block, int gx, int gy, int width, int height, int step_x,
                                     int step_y, int pattern, int tables, std::uint16_t* af,
                                     std::uint16_t* max, std::uint16_t* min, int length,
                                     std::uint8_t* table_bytes) {
    grid_num_x = low16(gx);
    grid_num_y = low16(gy);
    grid_width = low16(width);
    grid_height = low16(height);
    grid_step_inc_x = low16(step_x);
    grid_step_inc_y = low16(step_y);
    pixel_pattern = low16(pattern);
    table_num = low16(tables);
    // The earlier pointers are overwritten here, so an object that holds other arrays needs
    // deleteBuffer() first.
    af_type_index = af;
    max_gain = max;
    min_gain = min;
    data_length = low16(length);
    gain_tables = table_bytes;
    return RunEEPROMwrite(block);
}

int CalibrationBlock::CalcCheckSum(std::uint8_t* block) {
    return sumBeforeChecksum(block, data_length);
}

int CalibrationBlock::RunCheckSum(std::uint8_t* block) {
    if (data_length < kWordBytes) {
        return 0;
    }
    std::uint16_t stored = 0;
    // The position may be unaligned for a 16-bit load, hence the copy. After a big-endian write
    // the word is exchanged, and this returns 0 unless its two bytes are equal.
    std::memcpy(&stored, block + (data_length - kWordBytes), sizeof stored);
    return stored == low16(CalcCheckSum(block)) ? 1 : 0;
}

int CalibrationBlock::ShowHeader() {
    std::puts("EEPROM Header\n");
    // The mark appears as a plain number: 255 for a big-endian block and 65280 for a little-endian
    // one.
    std::printf("\t Big Endian : %d\n", byte_order_mark);
    std::printf("\t Data Length : %d\n", data_length);
    std::printf("\t Grid Num x : %d\n", grid_num_x);
    std::printf("\t Grid Num y : %d\n", grid_num_y);
    std::printf("\t Grid Width : %d\n", grid_width);
    std::printf("\t Grid Height : %d\n", grid_height);
    std::printf("\t Grid Step Inc x : %d\n", grid_step_inc_x);
    std::printf("\t Grid Step Inc y : %d\n", grid_step_inc_y);
    std::printf("\t Cal pixel pattern : %d\n", pixel_pattern);
    std::printf("\t Gain table num : %d\n", table_num);
    printList("AF type index", viewOf(af_type_index, table_num));
    printList("Max gain", viewOf(max_gain, table_num));
    printList("Min gain", viewOf(min_gain, table_num));
    return 0;
}
