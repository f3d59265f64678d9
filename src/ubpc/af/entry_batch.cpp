#include "ubpc/af/entry_batch.h"

#include "base/mosaic.h"
#include "ubpc/af/af_window.h"
#include "ubpc/af/flat_area.h"
#include "ubpc/af/restoration.h"
#include "ubpc/patch.h"

namespace quarnix::af {
namespace {

using Regs = CSW_UBPC_QUARN_V2P1A::Regs_Quarn;

// The defect phase replaces pixels that hold 0.
constexpr Group kKnownDefect{};

// Each entry takes the values of the first rule that applies to it.
class Verdict {
public:
    bool isOpen() const { return any(open_); }
    const Group& values() const { return values_; }

    void settle(Mask applies, const Group& values) {
        const Mask taken = open_ & applies;
        for (std::size_t i = 0; i < values.size(); ++i) {
            values_[i] |= taken & values[i];
        }
        open_ &= ~applies;
    }

    void settle(const Rebuilt& rebuilt) {
        if (any(rebuilt.flat)) {
            const auto clamped = [&](int i) { return clampTo(rebuilt.values[i], kMaxSample); };
            settle(rebuilt.flat, {clamped(0), clamped(1), clamped(2), clamped(3)});
        }
    }

private:
    Mask open_ = everywhereIf(true);
    Group values_{};
};

// Whether the suspicious-pixel detection of the group's own channel marks a pixel left or right of the group.
// Those belong to another channel, so it marks them only for a quarter sample of 0, and need not be run.
Mask hasSuspiciousNeighbour(const Window& p) {
    const auto isZero = [&p](int row, int column) {
        return ((p(row, column) & kMaxSample) >> kQuarterShift) == 0;
    };
    return isZero(0, -1) | isZero(0, 2) | isZero(1, -1) | isZero(1, 2);
}

// Which samples around the entry, whose first pair is in `row` of the window, are above the bright threshold.
struct Highlight {
    Mask top;
    Mask bottom;
    Mask bothSides;
};

Highlight highlightAt(const Window& p, int row, int threshold) {
    const auto bright = [&](int dy, int dx) { return (p(row + dy, dx) & kMaxSample) > threshold; };
    return {.top = bright(0, 0) | bright(0, 1),
            .bottom = bright(1, 0) | bright(1, 1),
            .bothSides = (bright(0, -1) | bright(1, -1)) & (bright(0, 2) | bright(1, 2))};
}

// With an af_two_row other than 0 and 1, no entry counts as saturated.
Mask isSaturated(const Highlight& highlight, const Regs& regs) {
    return regs.af_two_row == 0 ? highlight.top
                                : highlight.top & highlight.bottom & everywhereIf(regs.af_two_row == 1);
}

}  // namespace

void correctEntries(const CSW_UBPC_QUARN_V2P1A& corrector, Plane<std::int16_t> plane,
                    const EntryBatch& batch) {
    const Regs& regs = corrector.regs;
    const bool twoRow = regs.af_two_row != 0;
    const int channel = colourChannel(batch[0].y, batch[0].x, regs.pix_order);
    const int odd = batch[0].y & 1;
    const auto siteOf = [&](int lane) { return plane.around(batch[lane].y - odd, batch[lane].x); };
    const std::array<Site, kLanes> sites = {siteOf(0), siteOf(1), siteOf(2), siteOf(3)};
    Window p(sites);
    Verdict verdict;

    // For an entry in an odd row, these three still judge and rebuild the group from the row above.
    if (regs.af_susp_check_enable != 0) {
        verdict.settle(hasSuspiciousNeighbour(p), kKnownDefect);
    }
    if (regs.flat_enable != 0) {
        verdict.settle(rebuildIfEven(p, isGreen(channel), corrector.flat_detection.flat_curve.knot));
    }
    if (regs.flat_v2_enable != 0 && verdict.isOpen()) {
        verdict.settle(rebuildIfSmooth(p, isGreen(channel), corrector.flat_detection.flat_v2_curve.knot));
    }

    // Inside a highlight the pixels copy their outer neighbours; at its edge nothing can be trusted.
    const Highlight highlight = highlightAt(p, odd, regs.af_bright_thr);
    if (const Mask saturated = isSaturated(highlight, regs); any(saturated)) {
        verdict.settle(saturated & highlight.bothSides,
                       {p(odd, -1), p(odd, 2), p(odd + 1, -1), p(odd + 1, 2)});
        verdict.settle(saturated, kKnownDefect);
    }

    if (verdict.isOpen()) {
        // A two-row entry is restored as a group of its own, even where it starts in an odd row.
        if (twoRow && odd != 0) {
            p.load(sites, 1);
        }
        const int top = twoRow ? 0 : odd;
        restorePairs(p, corrector.af_corrector.regs, channel, top,
                     perLane([&](int lane) -> int { return batch[lane].topGain; }),
                     perLane([&](int lane) -> int { return batch[lane].bottomGain; }));
        // A single bright row of two is left to the defect phase.
        const auto restored = [&](int row, int column, Mask bright) {
            return clampTo(p(row, column), kMaxSample) & ~bright;
        };
        verdict.settle(everywhereIf(true),
                       {restored(top, 0, highlight.top), restored(top, 1, highlight.top),
                        restored(1, 0, highlight.bottom), restored(1, 1, highlight.bottom)});
    }

    for (int row = 0; row < (twoRow ? 2 : 1); ++row) {
        for (int lane = 0; lane < kLanes; ++lane) {
            sites[lane](odd + row, 0) = static_cast<std::int16_t>(verdict.values()[2 * row][lane]);
            sites[lane](odd + row, 1) = static_cast<std::int16_t>(verdict.values()[2 * row + 1][lane]);
        }
    }
}

}  // namespace quarnix::af
