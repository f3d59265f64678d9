/*
 * Works out where the AF pattern repeats over the padded plane and which gain maps serve each
 * entry. Each axis is first cut down to the blocks that touch the image, then the pattern entries
 * are checked, flipped and tied to their maps. Settings that fail a check yield no grid at all,
 * while a valid grid that misses the image yields an axis with no blocks. From the finished grid,
 * rowLag derives how far neighbouring block rows must stay apart when they run in parallel.
 */
#include "ubpc/af/af_grid.h"

#include <algorithm>
#include <limits>

#include "ubpc/af/af_window.h"

namespace quarnix::af {
namespace {

using Regs = CSW_UBPC_QUARN_V2P1A::Regs_Quarn;

// Blocks of 2 to 4096 samples a side.
constexpr int kMinPitchLog2 = 1;
constexpr int kMaxPitchLog2 = 12;

// Of all maps together. No host holds more, and below it no index overflows.
constexpr std::int64_t kMaxGains = std::numeric_limits<std::int32_t>::max();

constexpr bool within(std::int64_t value, std::int64_t low, std::int64_t high) {
    return low <= value && value <= high;
}

// Grid::of fills this by position, so reordering the fields would silently mix up the settings.
struct AxisSettings {
    int paddedSize;
    int cropStart;
    int offset;
    int pitchLog2;
    int blocks;
};

std::optional<GridAxis> layOutAxis(CSW_UBPC_QUARN_V2P1A& corrector, const AxisSettings& axis) {
    const int margin = corrector.regs.margin;
    int before = 0;
    int after = 0;
    // The pitch is checked first, since the shifts below rely on it. Of CalcInitVal just the
    // verdict matters here, not the gaps.
    if (!within(axis.pitchLog2, kMinPitchLog2, kMaxPitchLog2) ||
        corrector.CalcInitVal(axis.paddedSize, margin, axis.cropStart, axis.offset, axis.pitchLog2,
                              axis.blocks, &before, &after) == 0) {
        return std::nullopt;
    }

    // In image coordinates.
    const std::int64_t start =
        std::int64_t{axis.offset} - (corrector.regs.crop_enable != 0 ? axis.cropStart : 0);
    const std::int64_t size = axis.paddedSize - 2 * std::int64_t{margin};
    // The shift rounds down, so a block that is partly inside still counts. With start -40, pitch
    // 16 and size 100, block 2 covers -8 to 7 and is the first; block 8 starts at 88 and is the
    // last, if the grid has that many.
    const std::int64_t first = std::max<std::int64_t>(0, -start >> axis.pitchLog2);
    const std::int64_t end = std::min<std::int64_t>(axis.blocks, ((size - 1 - start) >> axis.pitchLog2) + 1);
    if (first >= end) {
        // The pitch is kept even without blocks, because Grid::of checks and flips the entries
        // with it and rowLag divides by it.
        return GridAxis{.pitch = 1 << axis.pitchLog2};
    }
    return GridAxis{.count = static_cast<int>(end - first),
                    .pitch = 1 << axis.pitchLog2,
                    .origin = static_cast<int>(margin + start + (first << axis.pitchLog2)),
                    .skipped = static_cast<int>(first)};
}

}  // namespace

std::optional<Grid> Grid::of(CSW_UBPC_QUARN_V2P1A& corrector, const std::uint16_t* gainMaps) {
    const Regs& regs = corrector.regs;
    const auto columns = layOutAxis(
        corrector, {regs.pad_width, regs.startX, regs.af_offset_x, regs.af_pitch_log2_x, regs.ggc_blocks_x});
    const auto rows = layOutAxis(
        corrector, {regs.pad_height, regs.startY, regs.af_offset_y, regs.af_pitch_log2_y, regs.ggc_blocks_y});
    const std::int64_t mapSize =
        std::int64_t{std::max(regs.ggc_blocks_x, 0)} * std::max(regs.ggc_blocks_y, 0);
    // Dividing the limit by the number of planes avoids a product that could overflow. The margin
    // must be at least 4 because a window reaches 3 rows above an even row, which may itself lie
    // one above the entry, and 4 samples down and right.
    if (!columns || !rows || gainMaps == nullptr || mapSize > kMaxGains / std::max(regs.ggc_planes, 1) ||
        regs.margin < kWindowReach.down ||
        !within(regs.af_pattern_count, 0, CSW_UBPC_QUARN_V2P1A::kMaxAfPatternEntries)) {
        return std::nullopt;
    }

    Grid grid;
    grid.columns_ = *columns;
    grid.rows_ = *rows;
    grid.entryCount_ = regs.af_pattern_count;
    grid.entryHeight_ = regs.af_two_row != 0 ? 2 : 1;
    // The full width of a map, not the clipped count, since gainIndex adds the skipped blocks
    // back.
    grid.mapWidth_ = regs.ggc_blocks_x;

    const bool mirror = (regs.af_flip & 1) != 0;
    const bool upsideDown = (regs.af_flip & 2) != 0;
    for (int k = 0; k < grid.entryCount_; ++k) {
        const int x = regs.af_pattern_x[k];
        const int y = regs.af_pattern_y[k];
        // Every row of an entry has a map of its own.
        const std::int64_t firstMap = std::int64_t{regs.af_pattern_plane[k]} * grid.entryHeight_;
        // With two-row entries, plane 3 owns maps 6 and 7, so ggc_planes must be at least 8.
        const std::int64_t lastMap = firstMap + grid.entryHeight_ - 1;
        if (!within(x, 0, columns->pitch - 1) || !within(y, 0, rows->pitch - 1) || firstMap < 0 ||
            lastMap >= regs.ggc_planes) {
            return std::nullopt;
        }
        // A pair covers x and x + 1, so its mirrored left pixel is at pitch - 2 - x: with pitch
        // 16, columns 3 and 4 become 12 and 11. Turning a two-row entry upside down also swaps its
        // rows, and their maps with them.
        grid.entries_[k] = {.x = mirror ? columns->pitch - 2 - x : x,
                            .y = upsideDown ? rows->pitch - grid.entryHeight_ - y : y,
                            .topGains = gainMaps + (upsideDown ? lastMap : firstMap) * mapSize,
                            .bottomGains = gainMaps + (upsideDown ? firstMap : lastMap) * mapSize};
    }
    return grid;
}

// Compares every entry's reads with every entry's writes in the block rows directly above and
// below, as one overlap is enough to force an order.
bool Grid::rowsInterlock() const {
    for (const GridEntry& reader : entries()) {
        // A window hangs from the even row of its entry's group; a two-row entry also has one at its own row.
        const int y = rows_.origin + reader.y;
        const int firstRead = (y & ~1) - kWindowReach.up;
        const int lastRead = (entryHeight_ == 2 ? y : y & ~1) + kWindowReach.down;
        for (const GridEntry& writer : entries()) {
            const int lastWrittenAbove = rows_.originOf(-1) + writer.y + entryHeight_ - 1;
            const int firstWrittenBelow = rows_.originOf(1) + writer.y;
            if (firstRead <= lastWrittenAbove || lastRead >= firstWrittenBelow) {
                return true;
            }
        }
    }
    return false;
}

// Where rows interlock, blocks of 8 samples or wider give a lag of 2, blocks of 4 give 3 and
// blocks of 2 give 4.
int Grid::rowLag() const {
    // A window reaches into the next block, and past it if blocks are narrow.
    return rowsInterlock() ? 2 + kWindowReach.right / columns_.pitch : 0;
}

}  // namespace quarnix::af

// Without cropping the grid must fill the image between two equal offsets: size 4000, offset 16
// and pitch 64 demand 3968 / 64 = 62 blocks, and any other count returns 0. With cropping every
// grid is accepted.
int CSW_UBPC_QUARN_V2P1A::CalcInitVal(int padded_size, int margin, int crop_start, int offset, int pitch_log2,
                                      int block_count, int* first, int* last) {
    const std::int64_t size = padded_size - 2 * std::int64_t{margin};
    const std::int64_t pitch = std::int64_t{1} << std::clamp(pitch_log2, 0, 31);
    if (regs.crop_enable == 0) {
        *first = offset;
        *last = offset;
        return (size - 2 * std::int64_t{offset}) / pitch == block_count ? 1 : 0;
    }
    const auto gap = [](std::int64_t samples) {
        return static_cast<int>(std::clamp<std::int64_t>(samples, 0, std::numeric_limits<int>::max()));
    };
    // A grid that starts before the cropped image or runs past its end gives a negative gap, which
    // is stored as 0.
    const std::int64_t start = std::int64_t{offset} - crop_start;
    *first = gap(start);
    *last = gap(size - start - block_count * pitch);
    return 1;
}
