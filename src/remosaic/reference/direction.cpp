// Sums are 32 bits wide here and costs unsigned, where the pipeline has 16-bit sums and signed costs. The
// codes agree until a sum passes 65535 or a tuning word is negative or huge.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "pipeline/direction_costs.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

using Costs = std::array<unsigned int, 4>;  // by Direction

int sumOfSteps(const Window& group, const SamplePairs& pairs) {
    int sum = 0;
    for (const SamplePair& pair : pairs) {
        sum += pair.weight * std::abs(valueAt(group, pair.a) - valueAt(group, pair.b));
    }
    return sum;
}

unsigned int costTerm(unsigned int sixteenths, unsigned int sum) {
    return (sixteenths * sum) >> 4;
}

// The part of the costs that the four pixels of a group have in common.
Costs groupCosts(const Converter& tuning, const Window& group) {
    Costs costs = {};
    for (const Direction direction : kDirections) {
        const int shared = sumOfSteps(group, kSharedChannelPairs[direction]);
        const int inter = sumOfSteps(group, kInterChannelPairs[direction]);
        costs[direction] = costTerm(tuning.m_sharech_wmult, isDiagonal(direction) ? shared : shared / 2) +
                           low16(costTerm(tuning.m_interch_wmult, low16(inter)));
    }
    return costs;
}

// How busy one side of a pixel is. The darker the side, the more its steps count.
int strength(const Window& group, int pixel, Side side) {
    const int mean = (sumOf(group, kBrightnessAreas[side]) + 8) >> 4;
    return wrappingMul(sumOfSteps(group, kHalfPairs[pixel][side]), std::max(kMaxSample - mean, 1)) >> 10;
}

// The strengths of two opposite sides.
class Halves {
public:
    Halves(int a, int b) : weaker_(std::min(a, b)), stronger_(std::max(a, b)) {}

    bool agree(const Converter& tuning) const { return stronger_ < weakerTimes(tuning.m_half_dir_same_th); }

    bool differ(const Converter& tuning) const {
        return weakerTimes(tuning.m_half_dir_diff_th) < stronger_ &&
               stronger_ < weakerTimes(tuning.m_half_dir_diff_max);
    }

private:
    // 128 is a ratio of 1.
    int weakerTimes(int ratio) const { return wrappingMul(ratio, weaker_) >> 7; }

    int weaker_;
    int stronger_;
};

// Rescales the cost of the axis along which a texture ends at the pixel.
void refine(const Converter& tuning, const Window& group, int pixel, Costs& costs) {
    if (costs[DIR_HORIZONTAL] + costs[DIR_VERTICAL] <= static_cast<unsigned int>(tuning.m_half_dir_str_sum)) {
        return;
    }
    const Halves upperAndLower(strength(group, pixel, kUpper), strength(group, pixel, kLower));
    const Halves leftAndRight(strength(group, pixel, kLeft), strength(group, pixel, kRight));
    const auto power = static_cast<unsigned int>(tuning.m_half_dir_hv_power);
    if (upperAndLower.differ(tuning) && leftAndRight.agree(tuning)) {
        costs[DIR_VERTICAL] = (costs[DIR_VERTICAL] * power) >> 7;
    } else if (leftAndRight.differ(tuning) && upperAndLower.agree(tuning)) {
        costs[DIR_HORIZONTAL] = (costs[DIR_HORIZONTAL] * power) >> 7;
    }
}

}  // namespace

int Converter::GetDirDecision_min(unsigned int* costs) {
    Direction best = DIR_ANTI_DIAGONAL;
    for (const Direction direction : kDirections) {
        if (costs[direction] <= costs[best]) {
            best = direction;
        }
    }
    return best;
}

void Converter::cal_dir10x10_wb(std::uint8_t* direction_map, std::int16_t* plane) {
    const Neighbourhood codes(direction_map, m_pad_width);
    const Window group(plane, m_pad_width, {.up = 4, .down = 5, .left = 4, .right = 5});

    const Costs common = groupCosts(*this, group);
    for (int pixel = 0; pixel < 4; ++pixel) {
        Costs costs = common;
        for (const Direction direction : kDirections) {
            costs[direction] +=
                costTerm(m_intrach_wmult, sumOfSteps(group, kIntraChannelPairs[pixel][direction]));
        }
        refine(*this, group, pixel, costs);
        valueAt(codes, pixelInGroup(pixel)) = static_cast<std::uint8_t>(GetDirDecision_min(costs.data()));
    }
}

void Converter::CalDir_coarse(std::uint8_t* direction_map, std::int16_t* plane) {
    const Plane codes = paddedPlane(*this, direction_map);
    const Plane samples = paddedPlane(*this, plane);

    forEachSquare(*this, {.border = 4, .reach = 4}, [&](int y, int x) {
        for (const Offset group : {groupInUnit(kRedGroup), groupInUnit(kBlueGroup)}) {
            std::uint8_t& code = valueAt(codes.around(y, x), group);
            if (code != DIR_FLAT) {
                cal_dir10x10_wb(&code, &valueAt(samples.around(y, x), group));
            }
        }
    });
}
