// Hands arbitrary bytes to the calibration reader and the gain-map initialiser.
//
// An input is a Settings record followed by the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "calib/calibration_block.h"
#include "calib/gain_map_initialiser.h"
#include "testkit/calibration_block.h"

namespace {

// All members are single bytes, so the record is 5 bytes without padding and maps straight onto
// the input.
struct Settings {
    std::uint8_t keepChecksum;  // odd: as it comes; even: made right, so that mutations get past it
    std::uint8_t orientation;
    std::int8_t mapCount;  // modulo 16
    std::int8_t mapWidth;
    std::int8_t mapHeight;
};

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool isRead(int status) {
    return status == GGC_STATUS_BIG_ENDIAN || status == GGC_STATUS_LITTLE_ENDIAN;
}

// Whatever was read can be written, and reads back the same.
void checkRewriting(quarnix::CalibrationBlock& fields) {
    std::vector<std::uint16_t> words(fields.data_length / 2);
    quarnix::CalibrationBlock again;
    again.buffer_length = fields.data_length;
    // The write fills `words` before && lets the read look at them. The status names the byte
    // order, so a little-endian block must come back as little-endian.
    require(fields.RunEEPROMwrite(words.data()) == 0 && again.RunEEPROMread(words.data()) == fields.status);

    const std::size_t tables = fields.table_num;
    const std::size_t tableBytes = tables * fields.grid_num_x * fields.grid_num_y;
    require(again.table_num == tables && again.grid_num_x == fields.grid_num_x &&
            again.grid_num_y == fields.grid_num_y);
    require(std::equal(fields.min_gain, fields.min_gain + tables, again.min_gain));
    require(std::equal(fields.max_gain, fields.max_gain + tables, again.max_gain));
    require(std::equal(fields.gain_tables, fields.gain_tables + tableBytes, again.gain_tables));
}

void checkMaps(const Settings& settings, std::span<std::uint8_t> block,
               const quarnix::CalibrationBlock& fields) {
    // The remainder keeps its sign: 37 gives 5 maps, but -5 stays -5. The initialiser meets such
    // counts and negative map sizes as they are, while the buffer is sized as if they were 0.
    const int count = settings.mapCount % 16;
    const int mapGains = std::max<int>(settings.mapWidth, 0) * std::max<int>(settings.mapHeight, 0);
    std::vector<std::uint16_t> maps(std::max(count, 0) * mapGains);

    CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1 initialiser;
    initialiser.ggc_param(static_cast<int>(block.size()), count, settings.mapWidth, settings.mapHeight);
    initialiser.orientation = settings.orientation;
    const int unity = initialiser.Run_Slim_uBPC_quarn_ggc_initialize(block.data(), maps.data());

    if (!isRead(initialiser.status)) {
        // A block that cannot be read must be answered with unity gain, 4096 in each element, and
        // a status from GGC_STATUS_BAD_MARK up.
        require(unity == 1 && initialiser.status >= GGC_STATUS_BAD_MARK);
        require(std::ranges::all_of(maps, [](int gain) { return gain == 4096; }));
        return;
    }
    require(unity == 0 && initialiser.status == fields.status);
    for (std::size_t i = 0; i < maps.size(); ++i) {
        // `mapGains` is not 0 here, since `maps` would then be empty and the loop would not run.
        const std::size_t table = i / mapGains;
        if (table < fields.table_num) {
            // Arbitrary bytes can put a table's minimum above its maximum, so minmax orders the
            // two limits first.
            const auto [low, high] = std::minmax(fields.min_gain[table], fields.max_gain[table]);
            require(low <= maps[i] && maps[i] <= high);
        } else {
            // With 4 tables and 6 maps, maps 4 and 5 must hold zeros.
            require(maps[i] == 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Settings settings{};
    if (size < sizeof settings) {
        return 0;
    }
    std::memcpy(&settings, data, sizeof settings);
    // The copy is exactly as long as the block, so a sanitizer can see a read past its end.
    std::vector<std::uint8_t> block(data + sizeof settings, data + size);
    if (settings.keepChecksum % 2 == 0) {
        quarnix::testkit::resealCalibrationBlock(block);
    }

    quarnix::CalibrationBlock fields;
    fields.buffer_length = static_cast<int>(block.size());
    if (isRead(fields.RunEEPROMread(reinterpret_cast<std::uint16_t*>(block.data())))) {
        checkRewriting(fields);
    }
    // Runs for refused blocks too, to check the unity maps they get.
    checkMaps(settings, block, fields);
    return 0;
}
