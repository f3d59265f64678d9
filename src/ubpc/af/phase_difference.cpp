#include "ubpc/af/phase_difference.h"

#include <algorithm>
#include <cmath>

#include "ubpc/af/rounding.h"
#include "ubpc/reciprocal.h"

namespace quarnix::af {
namespace {

constexpr int kMaxDivisor = 16;

// One half of the group: the column of its AF pixels, and the other column of their colour group.
struct Side {
    int inner;
    int outer;
};
constexpr Side kLeft = {0, -1};
constexpr Side kRight = {1, 2};

// The nearest rows of the group's own colours above and below it, and the rows in between.
constexpr int kFarAbove = -3;
constexpr int kFarBelow = 4;
constexpr std::array<int, 4> kNearRows = {-2, -1, 2, 3};

using Four = std::array<Lanes, 4>;

template <typename ValueOfRow>
Four inNearRows(ValueOfRow value) {
    return {value(kNearRows[0]), value(kNearRows[1]), value(kNearRows[2]), value(kNearRows[3])};
}

Lanes spreadOf(const Four& v) {
    return max(max(v[0], v[1]), max(v[2], v[3])) - min(min(v[0], v[1]), min(v[2], v[3]));
}

Lanes medianOf(const Four& v) {
    return meanOfMiddleTwo(v[0], v[1], v[2], v[3]);
}

// A limit that the tuning gives in 1024ths of the local level.
Lanes shareOf(Lanes level, int factor) {
    return wrappingMul(level, splat(factor)) >> 10;
}

Lanes localLevel(const Window& p) {
    Lanes sum{};
    for (int row = -1; row <= 2; ++row) {
        sum += p(row, -1) + p(row, 0) + p(row, 1) + p(row, 2);
    }
    return roundedShift(sum, 4);
}

// The greens above and below the group are even in each of its columns, but at different levels.
Mask hasStep(const Window& p, bool green, const CorrectorRegs& regs) {
    const int greenColumn = green ? 0 : 1;
    const Lanes above = p(kFarAbove, greenColumn);
    const Lanes below = p(kFarBelow, greenColumn);
    const Four beside = inNearRows([&](int row) { return p(row, 1 - greenColumn); });
    return (abs(((above + below + 1) >> 1) - medianOf(beside)) > regs.phase_step_diff_thr) &
           (max(spreadOf(beside), abs(above - below)) < regs.phase_step_range_thr);
}

inline Mask hasEvenColumns(const Window& p, Side side, int limit) {
    const Four outer = {p(kFarAbove, side.outer), p(0, side.outer), p(1, side.outer),
                        p(kFarBelow, side.outer)};
    return max(spreadOf(outer), abs(p(kFarAbove, side.inner) - p(kFarBelow, side.inner))) < limit;
}

Lanes stepOutward(const Window& p, Side side, int row) {
    return p(row, side.outer) - p(row, side.inner);
}

// The outward step of the near rows, scaled from their colour to the side's own.
struct RatioEstimate {
    Lanes step;
    Lanes weight;  // in quarters
};

RatioEstimate estimateByRatio(const Window& p, const CorrectorRegs& regs, Side side, int farGain,
                              int nearGain, Lanes level) {
    const auto both = [&](int row) { return p(row, side.outer) + p(row, side.inner); };
    const Four near = inNearRows(both);
    const Lanes pedestal = splat(regs.pedestal);
    const Lanes farLight = wrappingSub(roundedShift(both(kFarAbove) + both(kFarBelow), 2), pedestal);
    const Lanes nearLight = wrappingSub(roundedShift(near[0] + near[1] + near[2] + near[3], 3), pedestal);

    const Lanes nearStep = medianOf(inNearRows([&](int row) { return stepOutward(p, side, row); }));
    const Lanes dividend = wrappingMul(max(farLight, splat(1)), nearStep);
    const Lanes divisor = max(nearLight, splat(1));
    const Lanes step = perLane([&](int lane) {
        return static_cast<int>(std::floor(static_cast<double>(dividend[lane]) / divisor[lane] + 0.5));
    });

    // The closer to grey the two colours are, the more the ratio counts.
    const Lanes mismatch = abs(roundedShift(wrappingMul(farLight, splat(farGain)), 10) -
                               roundedShift(wrappingMul(nearLight, splat(nearGain)), 10));
    return {step, mismatch < shareOf(level, regs.phase_blend_thr1)   ? splat(3)
                  : mismatch < shareOf(level, regs.phase_blend_thr2) ? splat(2)
                                                                     : splat(0)};
}

// Leaves the pixel the outward step that the rows above and below it have.
Lanes columnDelta(const Window& p, Side side, int row, const RatioEstimate& ratio) {
    const Lanes closer = stepOutward(p, side, row == 0 ? kFarAbove : kFarBelow);
    const Lanes further = stepOutward(p, side, row == 0 ? kFarBelow : kFarAbove);
    const Lanes step = stepOutward(p, side, row);
    const Lanes byGradient = step - roundedShift(3 * closer + further, 2);
    const Lanes byRatio = wrappingSub(step, ratio.step);
    return roundedShift(wrappingAdd((4 - ratio.weight) * byGradient, wrappingMul(ratio.weight, byRatio)), 2);
}

Lanes fractionDelta(const Window& p, Side side, int row, int divisor) {
    const Reciprocal fraction = recip_table[std::clamp(divisor, 0, kMaxDivisor)];
    return signedRoundedShift(int{fraction.multiplier} * stepOutward(p, side, row), fraction.shift);
}

// A weighted sum of differences without its smallest and its largest; of equal ones, the first is dropped.
class TrimmedSum {
public:
    // `position` grows from call to call and stays below 32. The weight is 1 or 2.
    void add(Lanes a, Lanes b, int position, int weight) {
        const Lanes difference = abs((a >> 2) - (b >> 2));
        sum_ += weight * difference;
        weight_ += weight;
        smallest_ = min(smallest_, difference << kDifferenceShift | (position << kPositionShift | weight));
        largest_ =
            max(largest_, difference << kDifferenceShift | ((31 - position) << kPositionShift | weight));
    }

    Lanes sum() const { return sum_ - weighted(smallest_) - weighted(largest_); }
    Lanes weight() const { return weight_ - weightOf(smallest_) - weightOf(largest_); }

private:
    // A term is packed as difference, rank among its equals, and weight, so that one comparison carries all
    // three.
    static constexpr int kPositionShift = 2;
    static constexpr int kDifferenceShift = 8;

    static Lanes weightOf(Lanes term) { return term & ((1 << kPositionShift) - 1); }
    static Lanes weighted(Lanes term) { return (term >> kDifferenceShift) * weightOf(term); }

    Lanes sum_{};
    int weight_ = 0;
    // Weightless, and ahead of any term with the same difference.
    Lanes smallest_ = splat(kMaxSample << kDifferenceShift);
    Lanes largest_ = splat(32 << kPositionShift);
};

constexpr int weightOfColumn(int column) {
    return column == -1 || column == 0 ? 2 : 1;
}

// Between the two columns of each colour group. Pairs that hold an AF pixel are left out.
TrimmedSum differencesAcross(const Window& p, int shift, bool twoRow, int afRow) {
    TrimmedSum differences;
    int position = 0;
#pragma GCC unroll 6
    for (int row = -2; row <= 3; ++row) {
        const bool isAfRow = twoRow ? row == 0 || row == 1 : row == afRow;
#pragma GCC unroll 3
        for (int column = -3; column <= 1; column += 2, ++position) {
            const int x = column + shift;
            if (!(isAfRow && (x == -1 || x == 1))) {
                differences.add(p(row, x), p(row, x + 1), position, weightOfColumn(column));
            }
        }
    }
    return differences;
}

// Between the two rows of each colour group. The AF group itself is left out.
TrimmedSum differencesDown(const Window& p, int shift) {
    TrimmedSum differences;
    int position = 0;
#pragma GCC unroll 3
    for (int row = -2; row <= 2; row += 2) {
#pragma GCC unroll 6
        for (int column = -3; column <= 2; ++column, ++position) {
            const int x = column + shift;
            if (!(row == 0 && (x == 0 || x == 1))) {
                differences.add(p(row, x), p(row + 1, x), position, weightOfColumn(column));
            }
        }
    }
    return differences;
}

}  // namespace

Mask hasVerticalStructure(const Window& p, const CorrectorRegs& regs, int shift, int odd, Lanes level) {
    const TrimmedSum across = differencesAcross(p, shift, regs.af_two_row != 0, odd);
    const Mask structured = (across.sum() >> 4) > shareOf(level, regs.vdir_thr1);
    if (!any(structured)) {
        return structured;
    }
    const TrimmedSum down = differencesDown(p, shift);
    // The two means, compared without a division.
    const Lanes acrossScore = (across.sum() * down.weight()) >> 4;
    const Lanes downScore = (down.sum() * across.weight()) >> 4;
    return structured & ((down.sum() >> 4) < shareOf(level, regs.vdir_thr2)) &
           (acrossScore >= (wrappingMul(splat(regs.vdir_ratio), downScore) >> 4));
}

[[gnu::flatten]] PhaseCorrection phaseCorrection(const Window& p, const CorrectorRegs& regs, bool green,
                                                 int odd, const NeighbourGains& gains, Mask outlier) {
    const RowRange rows = pairRows(regs.af_two_row != 0, odd != 0);
    const Lanes level = localLevel(p);
    const Mask step = regs.phase_step_enable != 0 ? hasStep(p, green, regs) : Mask{};
    const Mask vertical = hasVerticalStructure(p, regs, 0, odd, level);

    PhaseCorrection correction;
    const auto correctSide = [&](Side side, Mask ratioVetoed) {
        const int column = side.inner;
        for (int row = rows.begin; row < rows.end; ++row) {
            correction.deltas[2 * row + column] = fractionDelta(p, side, row, regs.phase_diff_div);
        }
        const Mask followsColumn = step | (vertical & hasEvenColumns(p, side, regs.phase_flat_thr));
        if (any(followsColumn)) {
            RatioEstimate ratio = estimateByRatio(p, regs, side, gains[column], gains[2 + column], level);
            ratio.weight &= ~ratioVetoed;
            for (int row = rows.begin; row < rows.end; ++row) {
                Lanes& delta = correction.deltas[2 * row + column];
                delta = followsColumn ? columnDelta(p, side, row, ratio) : delta;
            }
        }
        return followsColumn;
    };
    // An outlier counts only against the left side, and only where that is green.
    correctSide(kLeft, green ? outlier : Mask{});
    correction.rightFollowsColumn = correctSide(kRight, Mask{});
    return correction;
}

}  // namespace quarnix::af
