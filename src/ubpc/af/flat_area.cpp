#include "ubpc/af/flat_area.h"

#include <cstdlib>

#include "base/fixed_point.h"
#include "ubpc/corrector.h"

namespace quarnix::af {
namespace {

// The median of three taps, or the mean of the middle two of four.
struct Median {
    int count;
    std::array<Tap, 4> taps;

    constexpr int of(Window p) const {
        const int a = taps[0].of(p);
        const int b = taps[1].of(p);
        const int c = taps[2].of(p);
        return count == 4 ? meanOfMiddleTwo(a, b, c, taps[3].of(p))
                          : std::clamp(c, std::min(a, b), std::max(a, b));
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

constexpr Recipe mirrored(const Recipe& recipe) {
    return {{recipe.top.count, af::mirrored(recipe.top.taps)},
            {recipe.bottom.count, af::mirrored(recipe.bottom.taps)}};
}

// The other pixel of each pair copies its partner in the red or blue group.
[[gnu::always_inline]] inline Group rebuild(Window p, bool green, const Recipe& recipe) {
    const int top = recipe.top.of(p);
    const int bottom = recipe.bottom.of(p);
    return green ? Group{top, p(0, 2), bottom, p(1, 2)} : Group{p(0, -1), top, p(1, -1), bottom};
}

struct SpreadTest {
    std::array<Tap, 16> greens;
    Recipe recipe;
};

enum Direction { kHorizontal, kVertical, kAntiDiagonal, kDiagonal, kDirections };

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

constexpr SpreadTest kSpreadGreenRight = {
    .greens = af::mirrored(kSpreadGreenLeft.greens),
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

constexpr GradientTest kGradientGreenRight = {
    .horizontal = {{{{-1, -1}, {-1, 3}}, {{-1, 0}, {-1, 4}}, {{-2, -1}, {-2, 3}}, {{-2, 0}, {-2, 4}},
                    {{0, -2}, {0, 2}}, {{1, -2}, {1, 2}},
                    {{2, -1}, {2, 3}}, {{2, 0}, {2, 4}}, {{3, -1}, {3, 3}}, {{3, 0}, {3, 4}}}},
    .vertical = af::mirrored(kGradientGreenLeft.vertical),
    .antiDiagonal = af::mirrored(kGradientGreenLeft.diagonal),
    .diagonal = af::mirrored(kGradientGreenLeft.antiDiagonal),
    .recipes = {{mirrored(kGradientGreenLeft.recipes[kHorizontal]),
                 mirrored(kGradientGreenLeft.recipes[kVertical]),
                 {median({-2, 3}, {4, -2}, {2, -1}), median({2, 0}, {0, 2}, {3, -1}, {-1, 3})},
                 {median({-2, -1}, {-1, 0}, {2, 2}), median({-1, -1}, {-3, -2}, {3, 3})}}}};
// clang-format on

template <bool Green>
std::optional<Group> testSpread(Window p, const CurveKnots& curve) {
    constexpr const SpreadTest& kTest = Green ? kSpreadGreenLeft : kSpreadGreenRight;
    int lowest = kMaxSample;
    int highest = 0;
    int sum = 0;
    const auto include = [&](Tap tap) {
        const int sample = tap.of(p);
        lowest = std::min(lowest, sample);
        highest = std::max(highest, sample);
        sum += sample;
    };
    forEachOf(kTest.greens, include);
    // The group's left column counts in both colour classes, AF pixels included.
    include({0, 0});
    include({1, 0});

    const int level = (sum - lowest - highest) >> 4;
    if (highest - lowest >= thresholdAt(curve, level)) {
        return std::nullopt;
    }
    return rebuild(p, Green, kTest.recipe);
}

// The mean difference within the pairs, times 16.
template <std::size_t N>
[[gnu::always_inline]] inline int gradient(Window p, const std::array<TapPair, N>& pairs) {
    unsigned sum = 0;
    forEachOf(pairs, [&](TapPair pair) { sum += std::abs(pair.a.of(p) - pair.b.of(p)); });
    return static_cast<int>(16 * sum / unsigned{N});
}

template <bool Green>
std::optional<Group> testGradients(Window p, const CurveKnots& curve) {
    constexpr const GradientTest& kTest = Green ? kGradientGreenLeft : kGradientGreenRight;

    // The ring of eight around the group: four greens, and two pairs of the other colours.
    const auto ring = [p](int row, int column) { return p(row, Green ? column : 1 - column); };
    const int greens = ring(0, -1) + ring(1, -1) + ring(-1, 1) + ring(2, 1);
    const int aboveAndBelow = ring(-1, 0) + ring(2, 0);
    const int beside = ring(0, 2) + ring(1, 2);
    // Only where red or blue outshines green.
    if (greens >> 2 >= std::max(aboveAndBelow, beside) >> 1) {
        return std::nullopt;
    }

    const std::array<int, kDirections> gradients = {
        gradient(p, kTest.horizontal), gradient(p, kTest.vertical), gradient(p, kTest.antiDiagonal),
        gradient(p, kTest.diagonal)};
    const int level = (greens + aboveAndBelow + beside + 4) >> 3;
    if (std::ranges::max(gradients) / 4 >= thresholdAt(curve, level)) {
        return std::nullopt;
    }

    int smoothest = kHorizontal;
    for (int direction = kVertical; direction < kDirections; ++direction) {
        if (gradients[direction] <= gradients[smoothest]) {
            smoothest = direction;
        }
    }
    return rebuild(p, Green, kTest.recipes[smoothest]);
}

// The plane gets the values as they are, `out` gets them clamped.
bool deliver(const std::optional<Group>& group, bool twoRow, WritableWindow p, std::uint16_t* out) {
    for (int i = 0; group && i < (twoRow ? 4 : 2); ++i) {
        p(i / 2, i % 2) = wrap16((*group)[i]);
        out[i] = clampToSample((*group)[i]);
    }
    return group.has_value();
}

}  // namespace

std::optional<Group> rebuildIfEven(Window p, bool green, const CurveKnots& curve) {
    return green ? testSpread<true>(p, curve) : testSpread<false>(p, curve);
}

std::optional<Group> rebuildIfSmooth(Window p, bool green, const CurveKnots& curve) {
    return green ? testGradients<true>(p, curve) : testGradients<false>(p, curve);
}

}  // namespace quarnix::af

using namespace quarnix;
using namespace quarnix::af;

bool CSW_UBPC_QUARN_V2P1A::FlatDetectionAndCorrectionForAF(std::int16_t* group, bool green,
                                                           std::uint16_t* out) {
    const WritableWindow p = windowAt(group, strideOf(flat_detection.nb_offset));
    return regs.flat_enable != 0 &&
           deliver(rebuildIfEven(p, green, flat_detection.flat_curve.knot), regs.af_two_row != 0, p, out);
}

bool CSW_UBPC_QUARN_V2P1A::FlatDetectionAndCorrectionForAF_v2(std::int16_t* group, bool green,
                                                              std::uint16_t* out) {
    const WritableWindow p = windowAt(group, strideOf(flat_detection.nb_offset));
    return regs.flat_v2_enable != 0 && deliver(rebuildIfSmooth(p, green, flat_detection.flat_v2_curve.knot),
                                               regs.af_two_row != 0, p, out);
}
