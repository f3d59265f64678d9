#include "ubpc/af/af_phase.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/mosaic.h"
#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/af/af_grid.h"
#include "ubpc/af/af_window.h"
#include "ubpc/af/flat_area.h"
#include "ubpc/af/wavefront.h"
#include "ubpc/band.h"
#include "ubpc/patch.h"

namespace quarnix::af {
namespace {

// Blocks to a cell of the wavefront. Even the narrowest make a cell wider than a window reaches.
constexpr int kBlocksPerCell = 8;

// What the one-iteration detection of the centre channel says about the four pixels left and right of the
// group. They belong to another channel, so it marks them only for being zero, and no patch is needed.
bool hasSuspiciousNeighbour(Window group) {
    const auto isZero = [group](int row, int column) { return quarterOf(sampleOf(group(row, column))) == 0; };
    return isZero(0, -1) || isZero(0, 2) || isZero(1, -1) || isZero(1, 2);
}

// Corrects blocks of the grid. It writes nothing but their AF pixels, not even in passing.
class BlockCorrector {
public:
    BlockCorrector(const CSW_UBPC_QUARN_THREAD_ARG& band, const Grid& grid)
        : corrector_(*band.corrector),
          regs_(corrector_.regs),
          grid_(grid),
          plane_(reinterpret_cast<std::int16_t*>(band.plane), regs_.pad_width, regs_.pad_height) {}

    void correctBlocks(int row, int firstColumn, int endColumn) {
        for (int column = firstColumn; column < endColumn; ++column) {
            for (const GridEntry& entry : grid_.entries()) {
                const int y = grid_.rows().originOf(row) + entry.y;
                const int x = grid_.columns().originOf(column) + entry.x;
                if (liesInImage(y, x)) {
                    correctEntry(y, x, entry, grid_.gainIndex(row, column));
                }
            }
        }
    }

private:
    bool twoRow() const { return grid_.entryHeight() == 2; }

    bool liesInImage(int y, int x) const {
        const int margin = regs_.margin;
        return y >= margin && y + grid_.entryHeight() <= plane_.height() - margin && x >= margin &&
               x + 2 <= plane_.width() - margin;
    }

    bool isBright(std::int16_t word) const { return sampleOf(word) > regs_.af_bright_thr; }

    void correctEntry(int y, int x, const GridEntry& entry, std::ptrdiff_t block) {
        const WritableWindow pixels = plane_.around(y, x);
        // For an entry in an odd row, the first two checks still judge and rebuild the row above it.
        const WritableWindow group = plane_.around(y & ~1, x);
        const int channel = colourChannel(y, x, regs_.pix_order);

        if (regs_.af_susp_check_enable != 0 && hasSuspiciousNeighbour(group)) {
            store(pixels, {});
            return;
        }
        if (const std::optional<Group> flat = rebuildIfFlat(group, isGreen(channel))) {
            Group clamped;
            std::ranges::transform(*flat, clamped.begin(), clampToSample);
            store(pixels, clamped);
            return;
        }

        const bool topBright = isBright(pixels(0, 0)) || isBright(pixels(0, 1));
        const bool bottomBright = isBright(pixels(1, 0)) || isBright(pixels(1, 1));
        // With an af_two_row other than 0 and 1 no entry counts as saturated.
        if (topBright && (!twoRow() || (regs_.af_two_row == 1 && bottomBright))) {
            store(pixels, saturatedValues(pixels));
            return;
        }

        const int odd = twoRow() ? 0 : y & 1;
        std::array<std::uint16_t, 4> out{};
        corrector_.af_corrector.Run_Slim_uBPC_quarn_af_correction(
            &pixels(-odd, 0), channel, odd, entry.topGains[block], entry.bottomGains[block], out.data(),
            nullptr);
        store(pixels, {topBright ? 0 : out[2 * odd], topBright ? 0 : out[2 * odd + 1],
                       bottomBright ? 0 : out[2], bottomBright ? 0 : out[3]});
    }

    std::optional<Group> rebuildIfFlat(Window group, bool green) const {
        const auto& curves = corrector_.flat_detection;
        std::optional<Group> values;
        if (regs_.flat_enable != 0) {
            values = rebuildIfEven(group, green, curves.flat_curve.knot);
        }
        if (!values && regs_.flat_v2_enable != 0) {
            values = rebuildIfSmooth(group, green, curves.flat_v2_curve.knot);
        }
        return values;
    }

    // Inside a highlight the pixels copy their outer neighbours; at its edge they become defects.
    Group saturatedValues(Window p) const {
        const bool surrounded =
            (isBright(p(0, -1)) || isBright(p(1, -1))) && (isBright(p(0, 2)) || isBright(p(1, 2)));
        return surrounded ? Group{p(0, -1), p(0, 2), p(1, -1), p(1, 2)} : Group{};
    }

    void store(WritableWindow pixels, const Group& values) const {
        pixels(0, 0) = wrap16(values[0]);
        pixels(0, 1) = wrap16(values[1]);
        if (twoRow()) {
            pixels(1, 0) = wrap16(values[2]);
            pixels(1, 1) = wrap16(values[3]);
        }
    }

    CSW_UBPC_QUARN_V2P1A& corrector_;
    const CSW_UBPC_QUARN_V2P1A::Regs_Quarn& regs_;
    const Grid& grid_;
    Plane<std::int16_t> plane_;
};

// A band is made of the block rows that its worker gets to claim. Fixed slices of the frame would have to run
// one after the other whenever the pattern reads across their borders.
void* uBPC_threadworker_af(CSW_UBPC_QUARN_THREAD_ARG* band) {
    const std::optional<Grid> grid = Grid::of(*band->corrector, band->pd_gain_map);
    if (!grid) {
        band->ok = 0;
        return nullptr;
    }

    BlockCorrector blocks(*band, *grid);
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
