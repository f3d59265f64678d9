// The CRC-32 helpers that come with the calibration block. The block itself is guarded by a byte sum.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "calib/calibration_block.h"

using quarnix::CalibrationBlock;

namespace {

constexpr std::size_t kCrcBytes = 4;

// Each entry is the remainder of one byte value after eight shifts to the right, with the
// polynomial XORed in whenever a 1 falls out. Entry 128 is the polynomial itself, since its only 1
// falls out at the last shift.
constexpr std::array<std::uint32_t, 256> reflectedTable(std::uint32_t polynomial) {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t remainder = n;
        for (int bit = 0; bit < 8; ++bit) {
            remainder = (remainder >> 1) ^ ((remainder & 1) != 0 ? polynomial : 0);
        }
        table[n] = remainder;
    }
    return table;
}

constexpr auto kIsoHdlcTable = reflectedTable(0xEDB88320);

std::uint32_t continueCrc(std::uint32_t crc, std::span<const std::uint8_t> bytes,
                          const std::uint32_t* table) {
    // Undoes the final inversion of the call before, so that a CRC can be carried on piece by
    // piece. A crc of 0 starts a new one, and no bytes give crc back.
    std::uint32_t remainder = ~crc;
    for (const std::uint8_t byte : bytes) {
        remainder = table[(remainder ^ byte) & 0xFF] ^ (remainder >> 8);
    }
    return ~remainder;
}

}  // namespace

unsigned int CalibrationBlock::getDataCRC(const void* data, unsigned long length) {
    const std::span bytes(static_cast<const std::uint8_t*>(data), static_cast<std::uint32_t>(length));
    return continueCrc(0, bytes, kIsoHdlcTable.data());
}

int CalibrationBlock::CheckCRC(void* data, unsigned long length, unsigned int expected) {
    // The length is tested first because length - 4 would wrap around below 4. The last four bytes
    // themselves are not compared.
    return length >= kCrcBytes && getDataCRC(data, length - kCrcBytes) == expected ? 1 : 0;
}

void CalibrationBlock::makeCRCtable(unsigned int* table, unsigned int polynomial) {
    std::ranges::copy(reflectedTable(polynomial), table);
}

unsigned int CalibrationBlock::calcCRC(const std::uint8_t* data, int length, unsigned int crc,
                                       unsigned int* table) {
    return continueCrc(crc, {data, static_cast<std::size_t>(std::max(length, 0))}, table);
}
