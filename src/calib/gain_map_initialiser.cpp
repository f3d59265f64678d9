/*
 * Builds gain maps from the byte tables of a calibration block. A run reads the block, takes over
 * its grid and centres the map on it; then it decodes each table to gains and interpolates these
 * into one map. GainDecoding and GainMapInterp read the grid from the object's fields, so those
 * must be set first. On bypass or a failed check the run fills the host's buffer with unity gain
 * instead and keeps the reason in `status`.
 */
#include "calib/gain_map_initialiser.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "base/fixed_point.h"
#include "base/plane.h"
#include "calib/calibration_block.h"

using quarnix::CalibrationBlock;
using quarnix::low16;
using quarnix::Plane;
using quarnix::wrap32;

namespace {

using Initialiser = CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1;

constexpr std::uint16_t kUnityMapGain = 4096;

constexpr int kMapsInterpolated = 0;
constexpr int kMapsUnity = 1;

// Where a map cell lies on the grid: `remainder` cells past a grid point.
struct GridPosition {
    int point;
    int remainder;
};

// How the map lies on the grid, across or down.
struct Axis {
    int points;
    int spacing;
    int cells;
    int offset;
    bool reversed;

    std::int64_t span() const { return (std::int64_t{points} - 1) * spacing; }

    // Five points 8 cells apart span 32 cells, so a map of 30 gets offset 1. A map of 40 gets -4,
    // which gridCoversMap rejects.
    int centringOffset() const { return wrap32((span() - cells) / 2); }

    bool gridCoversMap() const {
        const bool spacingIsAWord = 1 <= spacing && spacing <= std::numeric_limits<std::uint16_t>::max();
        // The last cell may lie on the last grid line, so a span of 32 holds 33 cells. A spacing
        // of at least 1 also keeps locate from dividing by zero.
        return spacingIsAWord && offset >= 0 && std::int64_t{offset} + cells - 1 <= span();
    }

    GridPosition locate(int cell) const {
        // With offset 1, spacing 8 and 30 cells, cell 10 lies at 11, which is point 1 and
        // remainder 3. Reversed it lies at 20, which is point 2 and remainder 4.
        const std::int64_t position = std::int64_t{offset} + (reversed ? cells - 1 - cell : cell);
        return {static_cast<int>(position / spacing), static_cast<int>(position % spacing)};
    }
};

Axis across(const Initialiser& fields) {
    const bool mirrored = fields.orientation == 1 || fields.orientation == 3;
    return {fields.grid_num_x, fields.grid_width, fields.map_width, fields.offset_x, mirrored};
}

Axis down(const Initialiser& fields) {
    const bool flipped = fields.orientation == 2 || fields.orientation == 3;
    return {fields.grid_num_y, fields.grid_height, fields.map_height, fields.offset_y, flipped};
}

bool gridCoversMap(const Initialiser& fields) {
    return across(fields).gridCoversMap() && down(fields).gridCoversMap();
}

std::size_t areaOf(int width, int height) {
    return width > 0 && height > 0 ? static_cast<std::size_t>(width) * height : 0;
}

// All the host's maps; nothing if it asks for some that no buffer can be holding.
std::optional<std::span<std::uint16_t>> hostBuffer(const Initialiser& fields, std::uint16_t* maps) {
    constexpr std::size_t kMostGains = std::numeric_limits<std::int32_t>::max();
    const std::size_t mapGains = areaOf(fields.map_width, fields.map_height);
    // An empty span means that there is nothing to write and, unlike nullopt, is no failure. The
    // test also keeps a zero count out of the division below.
    if (mapGains == 0 || fields.map_count <= 0) {
        return std::span<std::uint16_t>();
    }
    if (maps == nullptr || mapGains > kMostGains / fields.map_count) {
        return std::nullopt;
    }
    return std::span(maps, mapGains * fields.map_count);
}

void adoptGrid(Initialiser& fields, const CalibrationBlock& block) {
    fields.grid_num_x = block.grid_num_x;
    fields.grid_num_y = block.grid_num_y;
    fields.grid_width = block.grid_width;
    fields.grid_height = block.grid_height;
    fields.table_num = block.table_num;
    // The offsets follow from the grid's points and spacing, so these have to be stored first.
    fields.offset_x = across(fields).centringOffset();
    fields.offset_y = down(fields).centringOffset();
}

void interpolateTables(Initialiser& initialiser, const CalibrationBlock& block,
                       std::span<std::uint16_t> maps) {
    if (maps.empty() || block.table_num == 0) {
        return;
    }
    const std::size_t mapGains = areaOf(initialiser.map_width, initialiser.map_height);
    std::vector<std::uint16_t> grid(areaOf(block.grid_num_x, block.grid_num_y));
    for (std::size_t table = 0; table < block.table_num; ++table) {
        // Tables lie back to back with one byte for each grid point: on a 5x4 grid, table 2 starts
        // at byte 40.
        initialiser.GainDecoding(block.max_gain[table], block.min_gain[table],
                                 block.gain_tables + table * grid.size(), grid.data());
        initialiser.GainMapInterp(grid.data(), &maps[table * mapGains]);
    }
}

}  // namespace

CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1::CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1() = default;

CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1::~CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1() = default;

int Initialiser::Run_Slim_uBPC_quarn_ggc_initialize(std::uint8_t* calib, std::uint16_t* maps) {
    const auto buffer = hostBuffer(*this, maps);
    const auto settleForUnity = [&](int reason) {
        // Without a usable buffer nothing is written, but the status is still set.
        if (buffer) {
            std::ranges::fill(*buffer, kUnityMapGain);
        }
        status = reason;
        return kMapsUnity;
    };
    if (bypass == 1) {
        return settleForUnity(GGC_STATUS_BYPASS);
    }

    CalibrationBlock block;
    block.buffer_length = calib_length;
    status = block.RunEEPROMread(reinterpret_cast<std::uint16_t*>(calib));
    if (status != GGC_STATUS_BIG_ENDIAN && status != GGC_STATUS_LITTLE_ENDIAN) {
        return settleForUnity(status);
    }

    adoptGrid(*this, block);
    // More tables than maps would be written past the end of the buffer. The grid fields keep the
    // block's values even if the run settles for unity here.
    if (!buffer || table_num > map_count || !gridCoversMap(*this)) {
        return settleForUnity(GGC_STATUS_SHORT_BUFFER);
    }
    interpolateTables(*this, block, *buffer);
    return kMapsInterpolated;
}

// Every gain lies between `min` and `max`, whichever is the larger, so it fits a word.
void Initialiser::GainDecoding(std::uint16_t max, std::uint16_t min, std::uint8_t* bytes,
                               std::uint16_t* grid) {
    // Adding 128 rounds the division by 256. With min 4096 and max 8192, byte 128 gives 4096 +
    // 2048 = 6144 and byte 255 gives 8176.
    std::transform(bytes, bytes + areaOf(grid_num_x, grid_num_y), grid,
                   [=](int byte) { return low16(min + (((max - min) * byte + 128) >> 8)); });
}

int Initialiser::GainMapInterp(std::uint16_t* grid, std::uint16_t* map) {
    // The fields can be set from outside, so a direct call is checked too. If the grid does not
    // cover the map, the map stays untouched and the result is still 0.
    if (!gridCoversMap(*this)) {
        return 0;
    }
    // On a grid line the far corners weigh nothing, and past the last line they do not exist.
    const auto skipAt = [](GridPosition position) { return position.remainder > 0 ? 0 : -1; };
    const Axis columns = across(*this);
    const Axis rows = down(*this);
    const Plane<std::uint16_t> gains(map, map_width, map_height);
    for (int y = 0; y < map_height; ++y) {
        const GridPosition row = rows.locate(y);
        for (int x = 0; x < map_width; ++x) {
            const GridPosition column = columns.locate(x);
            gains(y, x) = low16(bilinearInterpolation(grid, row.point, column.point, skipAt(row),
                                                      skipAt(column), row.remainder, column.remainder));
        }
    }
    return 0;
}

int Initialiser::bilinearInterpolation(std::uint16_t* grid, int row, int column, int row_skip,
                                       int column_skip, int dy, int dx) {
    const std::int64_t cellArea = std::int64_t{grid_width} * grid_height;
    if (cellArea == 0) {
        return 0;
    }
    const quarnix::Neighbourhood<const std::uint16_t> corner(grid + std::ptrdiff_t{row} * grid_num_x + column,
                                                             grid_num_x);
    const auto blend = [](std::int64_t near, std::int64_t far, std::int64_t distance, std::int64_t spacing) {
        return (spacing - distance) * near + distance * far;
    };
    // A skip of -1 makes the step 0, so the far corner becomes the near one and nothing past the
    // last grid line is read.
    const int right = column_skip + 1;
    const int below = row_skip + 1;
    const std::int64_t top = blend(corner(0, 0), corner(0, right), dx, grid_width);
    const std::int64_t bottom = blend(corner(below, 0), corner(below, right), dx, grid_width);
    // The weights are whole numbers that add up to the cell's area, so one division at the end is
    // enough, and half the area rounds it. In a 4x4 cell with 4096 on the left and 8192 on the
    // right, dx = 1 gives 5120.
    return wrap32((blend(top, bottom, dy, grid_height) + cellArea / 2) / cellArea);
}

void Initialiser::ggc_param(int length, int count, int width, int height) {
    bypass = 0;
    orientation = 0;
    calib_length = length;
    map_count = count;
    map_width = width;
    map_height = height;
}

void Initialiser::Get_Status(int* out) {
    *out = status;
}

const char* Initialiser::GetVersion() {
    return "CSW_UBPC_QUARN_GGC_INITIALIZE_V1P1";
}
