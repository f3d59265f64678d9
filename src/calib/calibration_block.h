// Reads and writes the block of the module's calibration memory that holds the gain tables of the AF pixels.
//
// The block is made of 16-bit words, in either byte order:
//
//     ten fixed words     the mark 0xFF00, the length in bytes, the grid, the pixel pattern, the table count
//     three lists         AF type, largest and smallest gain of each table; 2 x pixel_pattern slots each
//     reserved words      up to a header of 32 words
//     gain tables         a byte to a grid point, two to a word, the first in the high half
//     filler
//     checksum            the low 16 bits of the sum of all bytes before it
#pragma once

#include <cstdint>

#include "quarnix/export.h"

enum GgcStatus : std::int32_t {
    GGC_STATUS_BYPASS = 0,  // the block was not read
    GGC_STATUS_BIG_ENDIAN = 1,
    GGC_STATUS_LITTLE_ENDIAN = 2,
    GGC_STATUS_BAD_MARK = 3,
    GGC_STATUS_BAD_CHECKSUM = 4,
    GGC_STATUS_SHORT_BUFFER = 5,  // something does not fit: the block its buffer, or the contents their room
};

// An object serves one read or one write: neither frees arrays that it already holds.
class QUARNIX_EXPORT CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1 {
public:
    // The first two bytes of a block, taken as a little-endian word.
    static constexpr std::uint16_t kBigEndianMark = 0x00FF;
    static constexpr std::uint16_t kLittleEndianMark = 0xFF00;

    CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1();
    explicit CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1(std::uint16_t mark);
    ~CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1();
    CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1(const CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1&) = delete;
    void operator=(const CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1&) = delete;

    // Frees the four arrays and returns 1.
    int deleteBuffer();

    // Reads `buffer_length` bytes of any content and alignment, and returns the new `status`. A failed read
    // changes no other field than `byte_order_mark`.
    int RunEEPROMread(std::uint16_t* block);

    // The same, and then the fields are copied out, whatever the status.
    int RunEEPROMread(std::uint16_t& gx, std::uint16_t& gy, std::uint16_t& width, std::uint16_t& height,
                      std::uint16_t& tables, std::uint16_t* max_out, std::uint16_t* min_out,
                      std::uint8_t* tables_out, std::uint16_t* block);
    int RunEEPROMread(std::uint16_t& gx, std::uint16_t& gy, std::uint16_t& width, std::uint16_t& height,
                      std::uint16_t& step_x, std::uint16_t& step_y, std::uint16_t& pattern,
                      std::uint16_t& tables, std::uint16_t* af_out, std::uint16_t* max_out,
                      std::uint16_t* min_out, std::uint8_t* tables_out, std::uint16_t* block);

    // Writes the fields in the order that `byte_order_mark` names; unused slots and filler keep their
    // content. `block` must hold `data_length` bytes, and the header and tables if those are longer. Returns
    // 0, or 1 for an unknown mark, which leaves the words in the processor's order.
    int RunEEPROMwrite(std::uint16_t* block);

    // Sets the fields first. The object takes over the four arrays, which must come from new[].
    int RunEEPROMwrite(std::uint16_t* block, int gx, int gy, int width, int height, int step_x, int step_y,
                       int pattern, int tables, std::uint16_t* af, std::uint16_t* max, std::uint16_t* min,
                       int length, std::uint8_t* table_bytes);

    // The sum of the bytes before the checksum word of a block of `data_length` bytes.
    int CalcCheckSum(std::uint8_t* block);
    // 1 if the checksum word, in the processor's order, matches that sum.
    int RunCheckSum(std::uint8_t* block);

    // CRC-32/ISO-HDLC. Only the low 32 bits of `length` count.
    unsigned int getDataCRC(const void* data, unsigned long length);
    // 1 if all but the last four bytes have the expected CRC-32/ISO-HDLC.
    int CheckCRC(void* data, unsigned long length, unsigned int expected);
    // The 256-entry table of a reflected polynomial, and a CRC continued from `crc` with such a table.
    void makeCRCtable(unsigned int* table, unsigned int polynomial);
    unsigned int calcCRC(const std::uint8_t* data, int length, unsigned int crc, unsigned int* table);

    // Prints the fields to standard output and returns 0.
    int ShowHeader();

    std::uint16_t byte_order_mark = kBigEndianMark;
    std::uint16_t data_length = 0;  // in bytes, checksum included
    std::uint16_t grid_step_inc_x = 0;
    std::uint16_t grid_step_inc_y = 0;
    std::uint16_t pixel_pattern = 0;
    std::uint16_t* af_type_index = nullptr;  // owned, like the other arrays; one entry for each table
    std::uint16_t grid_num_x = 0;
    std::uint16_t grid_num_y = 0;
    std::uint16_t grid_width = 0;  // distance between grid points, in map cells
    std::uint16_t grid_height = 0;
    std::uint16_t table_num = 0;
    std::uint16_t* max_gain = nullptr;
    std::uint16_t* min_gain = nullptr;
    std::uint8_t* gain_tables = nullptr;  // table_num x grid_num_y x grid_num_x
    std::int32_t buffer_length = 0;       // set before a read
    std::int32_t status = 0;              // a GgcStatus
};

namespace quarnix {

using CalibrationBlock = CSW_UBPC_QUARN_GGC_INITIALIZE_EEPROM_V1P1;

}  // namespace quarnix
