// Builds the calibration block that a camera module would carry for known gain tables.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace quarnix::testkit {

enum class ByteOrder { kBigEndian, kLittleEndian };

// Byte b stands for the gain min + (max - min) x b / 256, with 4096 = 1.0.
struct GainTable {
    int min;
    int max;
    std::vector<std::uint8_t> bytes;  // one for each grid point, row by row
};

struct Calibration {
    int pointsAcross;
    int pointsDown;
    int spacingAcross;  // in map cells
    int spacingDown;
    std::vector<GainTable> tables;
};

// The gain of cell (y, x) of a map, as colour order 0 sees it; 4096 = 1.0.
using GainField = std::function<int(int map, int y, int x)>;

// Samples `gain` on a 17 x 13 grid that covers maps of the given size. The grid is centred on the map, so its
// outer points may lie beyond it.
Calibration sampledCalibration(const GainField& gain, int maps, int mapWidth, int mapHeight);

// The block, with a right length and checksum. The grid is taken as it comes, useful or not.
std::vector<std::uint8_t> calibrationBlock(const Calibration& calibration,
                                           ByteOrder order = ByteOrder::kBigEndian);

// Makes the checksum of an edited block right again, if its length word allows it.
void resealCalibrationBlock(std::span<std::uint8_t> block);

}  // namespace quarnix::testkit
