// The last step of the AF corrector: draws each AF pixel toward the other pixel of its colour group.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "base/fixed_point.h"
#include "ubpc/af/af_corrector.h"
#include "ubpc/af/af_window.h"
#include "ubpc/af/rounding.h"
#include "ubpc/reciprocal.h"

using namespace quarnix;
using namespace quarnix::af;

namespace {

using Regs = CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Regs_quarn_af_correction;

constexpr int kMaxDivisor = 16;

// One half of the group: the column of its AF pixels, and the other column of their colour group.
struct Side {
    int inner;
    int outer;
};
constexpr std::array<Side, 2> kSides = {{{0, -1}, {1, 2}}};

// The nearest rows of the pair's own colours outside the group, and the rows in between.
constexpr int kFarAbove = -3;
constexpr int kFarBelow = 4;
constexpr std::array<int, 4> kNearRows = {-2, -1, 2, 3};

using Four = std::array<int, 4>;

Four nearColumn(Window p, int column) {
    return {p(kNearRows[0], column), p(kNearRows[1], column), p(kNearRows[2], column),
            p(kNearRows[3], column)};
}

int spreadOf(const Four& v) {
    return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])) -
           std::min(std::min(v[0], v[1]), std::min(v[2], v[3]));
}

int medianOf(const Four& v) {
    return meanOfMiddleTwo(v[0], v[1], v[2], v[3]);
}

// A limit that the tuning gives in 1024ths of the local level.
int shareOf(int level, int factor) {
    return wrappingMul(level, factor) >> 10;
}

int localLevel(Window p) {
    int sum = 0;
    for (int row = -1; row <= 2; ++row) {
        for (int column = -1; column <= 2; ++column) {
            sum += p(row, column);
        }
    }
    return roundedShift(sum, 4);
}

// The two green columns of the group are each even, but at different levels.
bool hasStep(Window p, bool green, const Regs& regs) {
    const int above = p(kFarAbove, green ? 0 : 1);
    const int below = p(kFarBelow, green ? 0 : 1);
    const Four beside = nearColumn(p, green ? 1 : 0);
    return std::abs(((above + below + 1) >> 1) - medianOf(beside)) > regs.phase_step_diff_thr &&
           std::max(spreadOf(beside), std::abs(above - below)) < regs.phase_step_range_thr;
}

bool hasEvenColumns(Window p, Side side, int limit) {
    const Four outer = {p(kFarAbove, side.outer), p(0, side.outer), p(1, side.outer),
                        p(kFarBelow, side.outer)};
    return std::max(spreadOf(outer), std::abs(p(kFarAbove, side.inner) - p(kFarBelow, side.inner))) < limit;
}

int stepOutward(Window p, Side side, int row) {
    return p(row, side.outer) - p(row, side.inner);
}

// The outward step of the near rows, scaled from their colour to the side's own, and its weight in quarters.
struct RatioEstimate {
    int step = 0;
    int weight = 0;
};

RatioEstimate estimateByRatio(Window p, Side side, int farGain, int nearGain, int level, const Regs& regs) {
    const auto sumOf = [&](int row) { return p(row, side.outer) + p(row, side.inner); };
    int nearSum = 0;
    Four steps;
    for (int i = 0; i < std::ssize(steps); ++i) {
        nearSum += sumOf(kNearRows[i]);
        steps[i] = stepOutward(p, side, kNearRows[i]);
    }
    const int farLight = wrappingSub(roundedShift(sumOf(kFarAbove) + sumOf(kFarBelow), 2), regs.pedestal);
    const int nearLight = wrappingSub(roundedShift(nearSum, 3), regs.pedestal);

    // The closer to grey the two colours are, the more the ratio counts.
    const int mismatch = std::abs(roundedShift(wrappingMul(farLight, farGain), 10) -
                                  roundedShift(wrappingMul(nearLight, nearGain), 10));
    const int weight = mismatch < shareOf(level, regs.phase_blend_thr1)   ? 3
                       : mismatch < shareOf(level, regs.phase_blend_thr2) ? 2
                                                                          : 0;
    const double scaled = wrappingMul(std::max(farLight, 1), medianOf(steps));
    return {static_cast<int>(std::floor(scaled / std::max(nearLight, 1) + 0.5)), weight};
}

// Leaves the pixel the outward step that the rows above and below it have.
int gradientDelta(Window p, Side side, int row, RatioEstimate ratio) {
    const int closer = stepOutward(p, side, row == 0 ? kFarAbove : kFarBelow);
    const int further = stepOutward(p, side, row == 0 ? kFarBelow : kFarAbove);
    const std::int64_t step = stepOutward(p, side, row);
    const std::int64_t byGradient = step - roundedShift(3 * closer + further, 2);
    const std::int64_t byRatio = step - ratio.step;
    return roundedShift((4 - ratio.weight) * byGradient + ratio.weight * byRatio, 2);
}

int fractionDelta(Window p, Side side, int row, int divisor) {
    const Reciprocal fraction = recip_table[std::clamp(divisor, 0, kMaxDivisor)];
    return signedRoundedShift(fraction.multiplier * stepOutward(p, side, row), fraction.shift);
}

// A weighted sum of differences without its smallest and its largest; of equal ones, the first is dropped.
class TrimmedSum {
public:
    void add(int a, int b, int weight) {
        const int difference = std::abs((a >> 2) - (b >> 2));
        all_ = {all_.sum + weight * difference, all_.weight + weight};
        smallest_ = difference < smallest_.difference ? Term{difference, weight} : smallest_;
        largest_ = difference > largest_.difference ? Term{difference, weight} : largest_;
    }

    int sum() const {
        return all_.sum - smallest_.difference * smallest_.weight - largest_.difference * largest_.weight;
    }
    int weight() const { return all_.weight - smallest_.weight - largest_.weight; }

private:
    struct Term {
        int difference;
        int weight;
    };
    struct {
        int sum = 0;
        int weight = 0;
    } all_;
    Term smallest_ = {kMaxSample, 0};
    Term largest_ = {0, 0};
};

// The pairs nearest the middle of the window count double.
constexpr int weightOfColumn(int column) {
    return column == -1 || column == 0 ? 2 : 1;
}

// Within the colour groups, across their two columns. Pairs that hold an AF pixel are left out.
TrimmedSum differencesAcross(Window p, int shift, bool twoRow, int afRow) {
    TrimmedSum differences;
    for (int row = -2; row <= 3; ++row) {
        const bool isAfRow = twoRow ? row == 0 || row == 1 : row == afRow;
        for (int column = -3; column <= 1; column += 2) {
            const int left = column + shift;
            if (!(isAfRow && (left == -1 || left == 1))) {
                differences.add(p(row, left), p(row, left + 1), weightOfColumn(column));
            }
        }
    }
    return differences;
}

// Within the colour groups, down their two rows. The AF group itself is left out.
TrimmedSum differencesDown(Window p, int shift) {
    TrimmedSum differences;
    for (int row = -2; row <= 2; row += 2) {
        for (int column = -3; column <= 2; ++column) {
            const int x = column + shift;
            if (!(row == 0 && (x == 0 || x == 1))) {
                differences.add(p(row, x), p(row + 1, x), weightOfColumn(column));
            }
        }
    }
    return differences;
}

}  // namespace

void CSW_UBPC_QUARN_AF_CORRECTION_V2P0::GetPhaseDiffv2(std::int16_t* group, int green, int odd, int* gains,
                                                       int* deltas, int outlier, std::uint16_t& status) {
    const Window p = windowAt(group, stride);
    const RowRange rows = pairRows(regs.af_two_row != 0, odd != 0);
    const int level = localLevel(p);

    std::array<bool, 2> followsColumns = {true, true};
    if (regs.phase_step_enable == 0 || !hasStep(p, green != 0, regs)) {
        followsColumns = {hasEvenColumns(p, kSides[0], regs.phase_flat_thr),
                          hasEvenColumns(p, kSides[1], regs.phase_flat_thr)};
        // By far the dearest test, so it comes last.
        if ((followsColumns[0] || followsColumns[1]) && Get_VerticalDirection(group, 0, odd, level) == 0) {
            followsColumns = {false, false};
        }
    }

    for (int s = 0; s < std::ssize(kSides); ++s) {
        // An outlier vetoes the ratio for the left side of a green group only.
        const bool vetoed = s == 0 && green != 0 && outlier != 0;
        const RatioEstimate ratio = followsColumns[s] && !vetoed
                                        ? estimateByRatio(p, kSides[s], gains[s], gains[s + 2], level, regs)
                                        : RatioEstimate{};
        for (int row = rows.begin; row < rows.end; ++row) {
            deltas[2 * s + row] = followsColumns[s] ? gradientDelta(p, kSides[s], row, ratio)
                                                    : fractionDelta(p, kSides[s], row, regs.phase_diff_div);
        }
    }
    status = followsColumns[1] ? kMaxSample : 0;
}

int CSW_UBPC_QUARN_AF_CORRECTION_V2P0::Get_VerticalDirection(std::int16_t* group, int shift, int odd,
                                                             int mean16) {
    const Window p = windowAt(group, stride);
    const int columns = shift != 0 ? 2 : 0;
    const TrimmedSum across = differencesAcross(p, columns, regs.af_two_row != 0, odd);
    if (across.sum() >> 4 <= shareOf(mean16, regs.vdir_thr1)) {
        return 0;
    }
    const TrimmedSum down = differencesDown(p, columns);
    if (down.sum() >> 4 >= shareOf(mean16, regs.vdir_thr2)) {
        return 0;
    }
    // The two means, compared without a division.
    const int acrossScore = (across.sum() * down.weight()) >> 4;
    const int downScore = (down.sum() * across.weight()) >> 4;
    return acrossScore >= wrappingMul(regs.vdir_ratio, downScore) >> 4 ? 1 : 0;
}
