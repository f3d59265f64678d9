#include "ubpc/af/af_phase.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/af/af_grid.h"
#include "ubpc/af/entry_batch.h"
#include "ubpc/af/wavefront.h"
#include "ubpc/band.h"

namespace quarnix::af {
namespace {

// Blocks to a cell of the wavefront. Even the narrowest make a cell wider than a window reaches.
constexpr int kBlocksPerCell = 8;

// Corrects runs of blocks within a block row, as many side by side as the pattern allows.
class BlockCorrector {
public:
    BlockCorrector(const CSW_UBPC_QUARN_THREAD_ARG& band, const Grid& grid)
        : corrector_(*band.corrector),
          grid_(grid),
          plane_(reinterpret_cast<std::int16_t*>(band.plane), corrector_.regs.pad_width,
                 corrector_.regs.pad_height),
          abreast_(grid.allowsLockstep() ? kLanes : 1) {}

    void correctBlocks(int row, int begin, int end) const {
        for (int column = begin; column < end; column += abreast_) {
            for (const GridEntry& entry : grid_.entries()) {
                correctEntry(entry, row, column, std::min(column + abreast_, end));
            }
        }
    }

private:
    // In those of the blocks where all its pixels lie inside the image.
    void correctEntry(const GridEntry& entry, int row, int begin, int end) const {
        const int margin = corrector_.regs.margin;
        const int y = grid_.rows().originOf(row) + entry.y;
        const auto xOf = [&](int column) { return grid_.columns().originOf(column) + entry.x; };
        while (begin < end && xOf(begin) < margin) {
            ++begin;
        }
        while (begin < end && xOf(end - 1) + 2 > plane_.width() - margin) {
            --end;
        }
        if (begin == end || y < margin || y + grid_.entryHeight() > plane_.height() - margin) {
            return;
        }

        const auto columnOf = [&](int lane) { return std::min(begin + lane, end - 1); };
        const auto gainsIn = [&](const std::uint16_t* map) {
            return perLane([&](int lane) -> int { return map[grid_.gainIndex(row, columnOf(lane))]; });
        };
        correctEntries(corrector_, plane_,
                       {.y = y,
                        .x = {xOf(columnOf(0)), xOf(columnOf(1)), xOf(columnOf(2)), xOf(columnOf(3))},
                        .topGain = gainsIn(entry.topGains),
                        .bottomGain = gainsIn(entry.bottomGains)});
    }

    const CSW_UBPC_QUARN_V2P1A& corrector_;
    const Grid& grid_;
    Plane<std::int16_t> plane_;
    int abreast_;
};

// A band is made of the block rows that its worker gets to claim. Fixed slices of the frame would have to run
// one after the other whenever the pattern reads across their borders.
void* uBPC_threadworker_af(CSW_UBPC_QUARN_THREAD_ARG* band) {
    const std::optional<Grid> grid = Grid::of(*band->corrector, band->pd_gain_map);
    if (!grid) {
        band->ok = 0;
        return nullptr;
    }

    const BlockCorrector blocks(*band, *grid);
    Wavefront& wavefront = *band->block_rows;
    const int columns = grid->columns().count;
    const bool interlocked = grid->rowsInterlock();
    for (int row = wavefront.claimRow(); row < grid->rows().count; row = wavefront.claimRow()) {
        if (interlocked) {
            wavefront.walkRow(row, (columns + kBlocksPerCell - 1) / kBlocksPerCell, [&](int cell) {
                blocks.correctBlocks(row, cell * kBlocksPerCell,
                                     std::min((cell + 1) * kBlocksPerCell, columns));
            });
        } else {
            blocks.correctBlocks(row, 0, columns);
        }
    }
    return nullptr;
}

}  // namespace
}  // namespace quarnix::af

bool quarnix::runAfPhase(CSW_UBPC_QUARN_V2P1A& corrector, std::uint16_t* plane,
                         const std::uint16_t* gainMaps) {
    af::Wavefront blockRows;
    std::array<CSW_UBPC_QUARN_THREAD_ARG, kBands> bands;
    for (int band = 0; band < kBands; ++band) {
        bands[band] = {.corrector = &corrector,
                       .band = band,
                       .plane = plane,
                       .pd_gain_map = gainMaps,
                       .block_rows = &blockRows};
    }
    runParts(kBands, [&](int band) { af::uBPC_threadworker_af(&bands[band]); });
    return std::ranges::all_of(bands, [](const CSW_UBPC_QUARN_THREAD_ARG& band) { return band.ok != 0; });
}
