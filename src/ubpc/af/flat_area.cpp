/*
 * Rebuilds the four pixels of an AF group from neighbouring taps when the surroundings pass a
 * flatness test, four lanes at a time. One test takes the spread of the nearby greens; the other
 * compares gradients in four directions and interpolates along the gentlest. Both draw their taps
 * and medians from constant tables, one for each colour class, the second partly mirrored from the
 * first. The corrector's two member functions at the end check an enable register, run one test on
 * the window and deliver the result if some lane is flat, which is also what they return.
 */
#include "ubpc/af/flat_area.h"

#include <array>
#include <cstddef>

#include "ubpc/corrector.h"

namespace quarnix::af {
namespace {

struct TapPair {
    Tap a;
    Tap b;
};

// The median of three taps, or the mean of the middle two of four.
struct Median {
    // Either 3 or 4. With 3 the last tap stays value-initialised and of() does not read it.
    int count;
    std::array<Tap, 4> taps;

    Lanes of(const Window& p) const {
        return count == 3 ? medianOfThree(taps[0].of(p), taps[1].of(p), taps[2].of(p))
                          : meanOfMiddleTwo(taps[0].of(p), taps[1].of(p), taps[2].of(p), taps[3].of(p));
    }
};

constexpr Median median(Tap a, Tap b, Tap c) {
    return {3, {a, b, c}};
}

constexpr Median median(Tap a, Tap b, Tap c, Tap d) {
    return {4, {a, b, c, d}};
}

// How the green pixels of the top and the bottom pair are estimated.
struct Recipe {
    Median top;
    Median bottom;
};

// Left and right exchanged about the middle of the group.
constexpr Tap mirrored(Tap tap) {
    // The axis lies between columns 0 and 1, so column -1 goes to 2 and column 0 to 1; mirroring
    // twice gives the tap back.
    return {tap.row, 1 - tap.column};
}

constexpr TapPair mirrored(TapPair pair) {
    return {mirrored(pair.a), mirrored(pair.b)};
}

template <typename T, std::size_t N>
constexpr std::array<T, N> mirrored(std::array<T, N> list) {
    for (T& item : list) {
        item = mirrored(item);
    }
    return list;
}

constexpr Recipe mirrored(const Recipe& recipe) {
    // The unused fourth tap of a three-tap median is mirrored too, without effect, because count
    // is carried over unchanged.
    return {{recipe.top.count, mirrored(recipe.top.taps)},
            {recipe.bottom.count, mirrored(recipe.bottom.taps)}};
}

struct SpreadTest {
    std::array<Tap, 16> greens;
    Recipe recipe;
};

// The gradients array in testGradients and the recipes of both tables are indexed in this order,
// and it also settles ties there. kDirections is the count and has to stay last.
enum Direction { kHorizontal, kVertical, kAntiDiagonal, kDiagonal, kDirections };

// No tap in either table touches rows 0 and 1 of columns 0 and 1, so the group's own pixels sway
// neither the choice of direction nor the green estimates.
struct GradientTest {
    std::array<TapPair, 10> horizontal;
    std::array<TapPair, 10> vertical;
    std::array<TapPair, 6> antiDiagonal;
    std::array<TapPair, 6> diagonal;
    std::array<Recipe, kDirections> recipes;
};

// clang-format off
constexpr SpreadTest kSpreadGreenLeft = {
    .greens = {{{-2, -3}, {-2, -2}, {-2, 1}, {-2, 2},
                {-1, -3}, {-1, -2}, {-1, 1}, {-1, 2},
                { 2, -3}, { 2, -2}, { 2, 1}, { 2, 2},
                { 3, -3}, { 3, -2}, { 3, 1}, { 3, 2}}},
    .recipe = {median({2, -2}, {2, 1}, {-2, -2}, {-2, 1}), median({3, -2}, {3, 1}, {-1, -2}, {-1, 1})}};

// The recipe is not the mirror image, which would read columns 3 and 0: it reads columns -1 and 3,
// each two away from the green column 1.
constexpr SpreadTest kSpreadGreenRight = {
    .greens = mirrored(kSpreadGreenLeft.greens),
    .recipe = {median({2, -1}, {2, 3}, {-2, -1}, {-2, 3}), median({3, -1}, {3, 3}, {-1, -1}, {-1, 3})}};

constexpr GradientTest kGradientGreenLeft = {
    // Two of these pairs are vertical; the other colour class has horizontal ones in their place.
    .horizontal = {{{{-1, -2}, {-1, 2}}, {{-1, -3}, {-1, 1}}, {{-2, -2}, {-2, 2}}, {{-2, -3}, {-2, 1}},
                    {{0, -1}, {1, -1}}, {{0, 3}, {1, 3}},
                    {{2, -2}, {2, 2}}, {{2, -3}, {2, 1}}, {{3, -2}, {3, 2}}, {{3, -3}, {3, 1}}}},
    .vertical = {{{{-2, 1}, {-1, 1}}, {{-2, 2}, {-1, 2}}, {{-1, 1}, {2, 1}}, {{-1, 2}, {2, 2}},
                  {{-3, -1}, {0, -1}}, {{-3, 0}, {4, 0}}, {{0, -1}, {1, -1}}, {{1, -1}, {4, -1}},
                  {{2, 1}, {3, 1}}, {{2, 2}, {3, 2}}}},
    .antiDiagonal = {{{{-2, 2}, {-1, 1}}, {{-1, 1}, {1, -1}}, {{-1, 2}, {3, -2}},
                      {{-2, 1}, {0, -1}}, {{0, 3}, {2, 1}}, {{1, -1}, {2, -2}}}},
    .diagonal = {{{{-1, -2}, {0, -1}}, {{-1, 1}, {1, 3}}, {{-2, -2}, {2, 2}},
                  {{0, -1}, {2, 1}}, {{1, -1}, {3, 1}}, {{2, 1}, {3, 2}}}},
    .recipes = {{{median({0, -1}, {0, 3}, {0, 4}),            median({1, -1}, {1, 3}, {1, 4})},
                 {median({-3, 0}, {4, 0}, {0, -1}),           median({-3, 0}, {4, 0}, {1, -1})},
                 {median({1, -1}, {2, -2}, {-2, 2}, {-1, 1}), median({-1, 2}, {-3, 3}, {3, -2})},
                 {median({-2, -2}, {2, 2}, {4, 3}),           median({-1, -1}, {-1, -2}, {2, 1})}}}};

// Mirroring turns one diagonal into the other, hence the crossed lists: the anti-diagonal pair
// (-2, 2), (-1, 1) becomes (-2, -1), (-1, 0), which runs down to the right. The diagonal recipes
// are written out because they are mirror images only in part, so a change to those of the other
// table does not reach them.
constexpr GradientTest kGradientGreenRight = {
    .horizontal = {{{{-1, -1}, {-1, 3}}, {{-1, 0}, {-1, 4}}, {{-2, -1}, {-2, 3}}, {{-2, 0}, {-2, 4}},
                    {{0, -2}, {0, 2}}, {{1, -2}, {1, 2}},
                    {{2, -1}, {2, 3}}, {{2, 0}, {2, 4}}, {{3, -1}, {3, 3}}, {{3, 0}, {3, 4}}}},
    .vertical = mirrored(kGradientGreenLeft.vertical),
    .antiDiagonal = mirrored(kGradientGreenLeft.diagonal),
    .diagonal = mirrored(kGradientGreenLeft.antiDiagonal),
    .recipes = {{mirrored(kGradientGreenLeft.recipes[kHorizontal]),
                 mirrored(kGradientGreenLeft.recipes[kVertical]),
                 {median({-2, 3}, {4, -2}, {2, -1}), median({2, 0}, {0, 2}, {3, -1}, {-1, 3})},
                 {median({-2, -1}, {-1, 0}, {2, 2}), median({-1, -1}, {-3, -2}, {3, 3})}}}};
// clang-format on

Lanes limitAt(const CurveKnots& curve, Lanes level) {
    // Each lane has its own level, so the curve is looked up once per lane.
    return perLane([&](int lane) { return thresholdAt(curve, level[lane]); });
}

// The other pixel of each pair copies its partner in the red or blue group.
Group withGreens(const Window& p, bool green, Lanes top, Lanes bottom) {
    return green ? Group{top, p(0, 2), bottom, p(1, 2)} : Group{p(0, -1), top, p(1, -1), bottom};
}

template <bool Green>
Rebuilt testSpread(const Window& p, const CurveKnots& curve) {
    constexpr const SpreadTest& kTest = Green ? kSpreadGreenLeft : kSpreadGreenRight;

    // The group's left column counts in both colour classes, AF pixels included.
    Lanes lowest = min(min(p(0, 0), p(1, 0)), splat(kMaxSample));
    Lanes highest = max(max(p(0, 0), p(1, 0)), splat(0));
    // With these two pixels and the sixteen greens, 18 samples are summed; taking out the lowest
    // and the highest leaves 16, which is why a shift by 4 gives the mean.
    Lanes sum = p(0, 0) + p(1, 0);
#pragma GCC unroll 16
    for (const Tap tap : kTest.greens) {
        lowest = min(lowest, tap.of(p));
        highest = max(highest, tap.of(p));
        sum += tap.of(p);
    }
    // For sixteen samples of 100, one of 90 and one of 120, the sum is 1810, the trimmed mean 1600
    // >> 4 = 100 and the spread 30, so the curve must give at least 31 at level 100.
    return {highest - lowest < limitAt(curve, (sum - lowest - highest) >> 4),
            withGreens(p, Green, kTest.recipe.top.of(p), kTest.recipe.bottom.of(p))};
}

// The mean difference within the pairs, times 16.
template <std::size_t N>
[[gnu::always_inline]] inline Lanes gradient(const Window& p, const std::array<TapPair, N>& pairs) {
    Lanes sum{};
#pragma GCC unroll 16
    for (const TapPair pair : pairs) {
        sum += abs(pair.a.of(p) - pair.b.of(p));
    }
    // Dividing by the length makes lists of ten and six pairs comparable. Multiplying first keeps
    // part of the fraction: a sum of 15 over ten pairs gives 24, that is 1.5 times 16.
    return 16 * sum / int{N};
}

template <bool Green>
Rebuilt testGradients(const Window& p, const CurveKnots& curve) {
    constexpr const GradientTest& kTest = Green ? kGradientGreenLeft : kGradientGreenRight;

    // The ring of eight around the group: four greens, and two pairs of the other colours.
    const auto ring = [&p](Tap tap) { return (Green ? tap : mirrored(tap)).of(p); };
    const Lanes greens = ring({0, -1}) + ring({1, -1}) + ring({-1, 1}) + ring({2, 1});
    const Lanes aboveAndBelow = ring({-1, 0}) + ring({2, 0});
    const Lanes beside = ring({0, 2}) + ring({1, 2});
    // Only where red or blue outshines green.
    Mask flat = (greens >> 2) < (max(aboveAndBelow, beside) >> 1);
    // An empty result has no lane marked flat, so the costlier gradients are skipped.
    if (!any(flat)) {
        return {};
    }

    const std::array<Lanes, kDirections> gradients = {
        gradient(p, kTest.horizontal), gradient(p, kTest.vertical), gradient(p, kTest.antiDiagonal),
        gradient(p, kTest.diagonal)};
    const Lanes steepest = max(max(gradients[0], gradients[1]), max(gradients[2], gradients[3]));
    // If the steepest gradient passes, all four do. The shift leaves four times the mean
    // difference: a mean of 5 arrives as 80 and is compared as 20, against the curve at the
    // rounded mean of the eight ring samples.
    flat &= (steepest >> 2) < limitAt(curve, (greens + aboveAndBelow + beside + 4) >> 3);
    if (!any(flat)) {
        return {};
    }

    // Of equally smooth directions, the last wins.
    const Lanes gentlest = min(min(gradients[0], gradients[1]), min(gradients[2], gradients[3]));
    // These zeros do not survive, since in each lane at least one gradient equals the gentlest.
    Lanes top{};
    Lanes bottom{};
#pragma GCC unroll 4
    for (int direction = 0; direction < kDirections; ++direction) {
        // Lanes may choose different directions, so each recipe is computed for all lanes and
        // selected by mask.
        const Mask chosen = gradients[direction] == gentlest;
        top = chosen ? kTest.recipes[direction].top.of(p) : top;
        bottom = chosen ? kTest.recipes[direction].bottom.of(p) : bottom;
    }
    return {flat, withGreens(p, Green, top, bottom)};
}

bool deliverIfFlat(const Rebuilt& rebuilt, bool twoRow, Site site, std::uint16_t* out) {
    // One flat lane is enough to deliver the whole group, and deliver is not told which lanes were
    // flat. Otherwise out is left untouched.
    if (any(rebuilt.flat)) {
        deliver(rebuilt.values, pairRows(twoRow, false), site, out);
    }
    return any(rebuilt.flat);
}

}  // namespace

Rebuilt rebuildIfEven(const Window& p, bool green, const CurveKnots& curve) {
    // Turning green into a template argument makes the table a compile-time constant, so the tap
    // positions are known when the loops are unrolled.
    return green ? testSpread<true>(p, curve) : testSpread<false>(p, curve);
}

Rebuilt rebuildIfSmooth(const Window& p, bool green, const CurveKnots& curve) {
    return green ? testGradients<true>(p, curve) : testGradients<false>(p, curve);
}

}  // namespace quarnix::af

bool CSW_UBPC_QUARN_V2P1A::FlatDetectionAndCorrectionForAF(std::int16_t* group, bool green,
                                                           std::uint16_t* out) {
    using namespace quarnix::af;
    const Site site(group, quarnix::strideOf(flat_detection.nb_offset));
    // With the register at 0 the result is false before any window is built.
    return regs.flat_enable != 0 &&
           deliverIfFlat(rebuildIfEven(Window(site), green, flat_detection.flat_curve.knot),
                         regs.af_two_row != 0, site, out);
}

bool CSW_UBPC_QUARN_V2P1A::FlatDetectionAndCorrectionForAF_v2(std::int16_t* group, bool green,
                                                              std::uint16_t* out) {
    using namespace quarnix::af;
    const Site site(group, quarnix::strideOf(flat_detection.nb_offset));
    // Has its own enable register and curve, but shares the stride and the two-row setting with
    // the spread test.
    return regs.flat_v2_enable != 0 &&
           deliverIfFlat(rebuildIfSmooth(Window(site), green, flat_detection.flat_v2_curve.knot),
                         regs.af_two_row != 0, site, out);
}
