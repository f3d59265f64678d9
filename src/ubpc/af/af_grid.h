// Where the AF pixels of a frame lie, and which gain belongs to each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ubpc/corrector.h"

namespace quarnix::af {

// The blocks of one axis that touch the image, numbered from 0.
struct GridAxis {
    int count = 0;
    int pitch = 0;
    int origin = 0;   // of block 0, in the padded plane; it may lie before the plane
    int skipped = 0;  // blocks of the sensor's grid before block 0

    constexpr int originOf(int block) const { return origin + block * pitch; }
};

// One entry of the pattern, flipped as the frame is.
struct GridEntry {
    int x;
    int y;
    const std::uint16_t* topGains;  // the whole map
    const std::uint16_t* bottomGains;
};

class Grid {
public:
    // Nothing if the grid does not fit the frame or its settings cannot be honoured.
    static std::optional<Grid> of(CSW_UBPC_QUARN_V2P1A& corrector, const std::uint16_t* gainMaps);

    const GridAxis& columns() const { return columns_; }
    const GridAxis& rows() const { return rows_; }
    std::span<const GridEntry> entries() const { return std::span(entries_).first(entryCount_); }

    // Rows of AF pixels in an entry, 1 or 2.
    int entryHeight() const { return entryHeight_; }

    bool hasBlock(int row, int column) const {
        return 0 <= row && row < rows_.count && 0 <= column && column < columns_.count;
    }

    std::ptrdiff_t gainIndex(int row, int column) const {
        return (rows_.skipped + row) * mapWidth_ + columns_.skipped + column;
    }

    // By how many blocks a block row must trail the one above it to read what it would in plain row-by-row
    // order. 0 if no block row reads the AF pixels of another.
    int rowLag() const;

private:
    bool rowsInterlock() const;

    GridAxis columns_;
    GridAxis rows_;
    std::array<GridEntry, CSW_UBPC_QUARN_V2P1A::kMaxAfPatternEntries> entries_{};
    int entryCount_ = 0;
    int entryHeight_ = 1;
    std::ptrdiff_t mapWidth_ = 0;
};

}  // namespace quarnix::af
