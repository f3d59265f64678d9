#include "ubpc/af/af_phase.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/parallel.h"
#include "base/plane.h"
#include "ubpc/af/af_grid.h"
#include "ubpc/af/af_window.h"
#include "ubpc/af/entry_batch.h"
#include "ubpc/af/wavefront.h"
#include "ubpc/band.h"

namespace quarnix::af {
namespace {

// How far ahead of the work the plane is fetched, in samples. A strip reads more rows at once than the
// processor follows by itself.
constexpr int kFetchAhead = 64;

// Corrects strips of block rows, a row to a lane. Step by step each lane moves one block to the right,
// trailing the lane above by the grid's lag, so that every entry sees what it would in plain row-by-row
// order.
class StripCorrector {
public:
    StripCorrector(const CSW_UBPC_QUARN_THREAD_ARG& band, const Grid& grid)
        : corrector_(*band.corrector),
          grid_(grid),
          plane_(reinterpret_cast<std::int16_t*>(band.plane), corrector_.regs.pad_width,
                 corrector_.regs.pad_height),
          lag_(grid.rowLag()),
          // The entries of a batch share their colour channel.
          height_(grid.rows().pitch % 4 == 0 ? kLanes : 1) {}

    int strips() const { return (grid_.rows().count + height_ - 1) / height_; }
    int steps() const { return grid_.columns().count + (height_ - 1) * lag_; }

    // By how many steps a strip must trail the one above it.
    int stripLag() const { return height_ * lag_; }

    void correct(int strip, int firstStep, int endStep) const {
        for (int step = firstStep; step < endStep; ++step) {
            for (const GridEntry& entry : grid_.entries()) {
                correctEntry(entry, strip, step);
            }
        }
    }

private:
    void correctEntry(const GridEntry& entry, int strip, int step) const {
        EntryBatch batch;
        int count = 0;
        for (int lane = 0; lane < height_; ++lane) {
            const int row = strip * height_ + lane;
            const int column = step - lane * lag_;
            const int y = grid_.rows().originOf(row) + entry.y;
            const int x = grid_.columns().originOf(column) + entry.x;
            if (grid_.hasBlock(row, column) && liesInImage(y, x)) {
                const std::ptrdiff_t block = grid_.gainIndex(row, column);
                batch[count++] = {y, x, entry.topGains[block], entry.bottomGains[block]};
                fetchAhead(y, x);
            }
        }
        if (count > 0) {
            std::fill(batch.begin() + count, batch.end(), batch[0]);
            correctEntries(corrector_, plane_, batch);
        }
    }

    bool liesInImage(int y, int x) const {
        const int margin = corrector_.regs.margin;
        return y >= margin && y + grid_.entryHeight() <= plane_.height() - margin && x >= margin &&
               x + 2 <= plane_.width() - margin;
    }

    // Unless it is inlined early, GCC finds this free of effects and drops the call.
    [[gnu::always_inline]] void fetchAhead(int y, int x) const {
        const Site site = plane_.around(y & ~1, std::min(x + kFetchAhead, plane_.width() - 1));
        for (int row = -kWindowReach.up; row <= kWindowReach.down; ++row) {
            __builtin_prefetch(&site(row, 0));
        }
    }

    const CSW_UBPC_QUARN_V2P1A& corrector_;
    const Grid& grid_;
    Plane<std::int16_t> plane_;
    int lag_;
    int height_;
};

// A band is made of the strips that its worker gets to claim. Fixed slices of the frame would have to run one
// after the other whenever the pattern reads across their borders.
void* uBPC_threadworker_af(CSW_UBPC_QUARN_THREAD_ARG* band) {
    const std::optional<Grid> grid = Grid::of(*band->corrector, band->pd_gain_map);
    if (!grid) {
        band->ok = 0;
        return nullptr;
    }

    const StripCorrector corrector(*band, *grid);
    Wavefront& wavefront = *band->strips;
    for (int strip = wavefront.claimRow(); strip < corrector.strips(); strip = wavefront.claimRow()) {
        wavefront.walkRow(strip, corrector.steps(), corrector.stripLag(),
                          [&](int first, int end) { corrector.correct(strip, first, end); });
    }
    return nullptr;
}

}  // namespace
}  // namespace quarnix::af

bool quarnix::runAfPhase(CSW_UBPC_QUARN_V2P1A& corrector, std::uint16_t* plane,
                         const std::uint16_t* gainMaps) {
    af::Wavefront strips;
    std::array<CSW_UBPC_QUARN_THREAD_ARG, kBands> bands;
    for (int band = 0; band < kBands; ++band) {
        bands[band] = {.corrector = &corrector,
                       .band = band,
                       .plane = plane,
                       .pd_gain_map = gainMaps,
                       .strips = &strips};
    }
    runParts(kBands, [&](int band) { af::uBPC_threadworker_af(&bands[band]); });
    return std::ranges::all_of(bands, [](const CSW_UBPC_QUARN_THREAD_ARG& band) { return band.ok != 0; });
}
