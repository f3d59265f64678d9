/*
 * Samples a gain function on a fixed grid, squeezes each map's gains into bytes and packs them
 * into one block of 16-bit words. The block is first built with the high byte leading, then
 * swapped if asked, and sealed with its checksum last. The sealing step works out the byte order
 * from the block itself, so it also serves for blocks that were edited later.
 */
#include "testkit/calibration_block.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

namespace quarnix::testkit {
namespace {

constexpr int kPointsAcross = 17;
constexpr int kPointsDown = 13;
constexpr std::size_t kShortestHeaderBytes = 64;

// The smallest spacing whose gaps reach over all cells: 100 cells and 17 points need (100 + 15) /
// 16 = 7, and 16 gaps of 7 cover 112.
int spacingToCover(int cells, int points) {
    return std::max((cells + points - 2) / (points - 1), 1);
}

// `gains` must not be empty. For gains from 4096 to 8176 the range is 4096, and the largest gain
// gets byte 255.
GainTable tableOf(const std::vector<int>& gains) {
    const auto [min, largest] = std::ranges::minmax(gains);
    // Byte 255 stops one step short of the end of the range.
    const int range = std::max(((largest - min) * 256 + 254) / 255, 1);
    GainTable table = {min, min + range, {}};
    for (const int gain : gains) {
        table.bytes.push_back(static_cast<std::uint8_t>(((gain - min) * 256 + range / 2) / range));
    }
    return table;
}

void appendWord(std::vector<std::uint8_t>& block, std::size_t word) {
    block.push_back(static_cast<std::uint8_t>(word >> 8));
    block.push_back(static_cast<std::uint8_t>(word));
}

}  // namespace

Calibration sampledCalibration(const GainField& gain, int maps, int mapWidth, int mapHeight) {
    const int across = spacingToCover(mapWidth, kPointsAcross);
    const int down = spacingToCover(mapHeight, kPointsDown);
    // Half of what the grid covers beyond the map. For 100 cells at a spacing of 7 this is 6, so
    // `gain` is asked for columns from -6 to 106 and must answer outside the map.
    const int left = ((kPointsAcross - 1) * across - mapWidth) / 2;
    const int top = ((kPointsDown - 1) * down - mapHeight) / 2;

    Calibration calibration = {kPointsAcross, kPointsDown, across, down, {}};
    for (int map = 0; map < maps; ++map) {
        std::vector<int> gains;
        for (int row = 0; row < kPointsDown; ++row) {
            for (int column = 0; column < kPointsAcross; ++column) {
                gains.push_back(gain(map, row * down - top, column * across - left));
            }
        }
        calibration.tables.push_back(tableOf(gains));
    }
    return calibration;
}

std::vector<std::uint8_t> calibrationBlock(const Calibration& calibration, ByteOrder order) {
    const std::vector<GainTable>& tables = calibration.tables;
    const int count = static_cast<int>(tables.size());
    // Tables are counted in pairs, rounded up. Three tables give 2, and each list then has four
    // slots with a 0 in the last.
    const int pixelPattern = (count + 1) / 2;

    std::vector<std::uint8_t> block;
    // The second word holds the place of the length, which is known only at the end.
    for (const int word : {0xFF00, 0, calibration.pointsAcross, calibration.pointsDown,
                           calibration.spacingAcross, calibration.spacingDown, 0, 0, pixelPattern, count}) {
        appendWord(block, word);
    }
    const auto appendList = [&](auto entryOf) {
        for (int slot = 0; slot < 2 * pixelPattern; ++slot) {
            appendWord(block, slot < count ? entryOf(slot) : 0);
        }
    };
    appendList([](int table) { return table; });
    appendList([&](int table) { return tables[table].max; });
    appendList([&](int table) { return tables[table].min; });
    block.resize(std::max(block.size(), kShortestHeaderBytes));

    for (const GainTable& table : tables) {
        block.insert(block.end(), table.bytes.begin(), table.bytes.end());
    }
    // The checksum has to start on a whole word, and the swap below needs an even size.
    block.resize((block.size() + 1) / 2 * 2);
    appendWord(block, 0);
    // The length includes the checksum word, so it is taken after that word was added.
    block[2] = static_cast<std::uint8_t>(block.size() >> 8);
    block[3] = static_cast<std::uint8_t>(block.size());

    if (order == ByteOrder::kLittleEndian) {
        for (std::size_t i = 0; i < block.size(); i += 2) {
            std::swap(block[i], block[i + 1]);
        }
    }
    // Must come last, as the checksum covers the length and its place follows the byte order.
    resealCalibrationBlock(block);
    return block;
}

void resealCalibrationBlock(std::span<std::uint8_t> block) {
    if (block.size() < 4) {
        return;
    }
    // The block starts with the word 0xFF00, so a leading 0xFF shows that high bytes come first.
    const std::size_t high = block[0] == 0xFF ? 0 : 1;
    const std::size_t low = 1 - high;
    const std::size_t length = block[2 + high] << 8 | block[2 + low];
    // Anything below 6 would put the checksum over the first two words.
    if (length < 6 || length > block.size()) {
        return;
    }
    // Adds up all bytes before the checksum and keeps the low 16 bits of the sum.
    const int sum = std::accumulate(block.data(), block.data() + length - 2, 0);
    block[length - 2 + high] = static_cast<std::uint8_t>(sum >> 8);
    block[length - 2 + low] = static_cast<std::uint8_t>(sum);
}

}  // namespace quarnix::testkit
