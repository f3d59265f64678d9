#include "kuvrex.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "base/mosaic.h"
#include "repair.h"

namespace kuvrex {
namespace {

constexpr float kBlackLevel = 64;
constexpr float kMaxGain = 16;

// The square root evens out shot noise and turns shading, a factor on all colours, into nearly an offset.
// It starts this far up its curve, and is mirrored below black, so that every sample has a tone of its own.
constexpr float kToe = 3.5F;

using Gains = std::array<float, kColours>;

std::atomic<bool> ready = false;

// Not-a-number becomes 0.
float toSampleRange(float value) {
    return value > 0 ? std::min(value, float{quarnix::kMaxSample}) : 0;
}

float usableGain(float ratio) {
    return std::isfinite(ratio) && ratio > 0 ? std::clamp(ratio, 1 / kMaxGain, kMaxGain) : 1;
}

float toTone(float sample, float gain) {
    const float light = (sample - kBlackLevel) * gain;
    return std::copysign(std::sqrt(std::abs(light) + kToe * kToe) - kToe, light);
}

float toSample(float tone, float gain) {
    return tone * (std::abs(tone) + 2 * kToe) / gain + kBlackLevel;
}

Window readWindow(const SCBPC_params_run& params, const Gains& gains) {
    Window window;
    for (int i = 0; i < kCells; ++i) {
        const int y = i / kSide;
        const int x = i % kSide;
        const int channel = quarnix::colourChannel(y + 1, x + 1, params.win_phase & 3);
        const int colour = quarnix::isGreen(channel) ? 0 : channel;
        const float tone = toTone(toSampleRange(params.win_values[i]), gains[colour]);
        window[i] = {y, x, colour, params.win_mask[i] != 0, tone};
    }
    return window;
}

bool repairWindow(const SCBPC_params_run& params) {
    const Gains gains = {usableGain(params.ratio_g), usableGain(params.ratio_r), usableGain(params.ratio_b)};
    Window window = readWindow(params, gains);
    if (!repair(window)) {
        return false;
    }
    for (int i = 0; i < kCells; ++i) {
        const Cell& cell = window[i];
        params.win_output[i] =
            toSampleRange(cell.defective ? toSample(cell.tone, gains[cell.colour]) : params.win_values[i]);
    }
    return true;
}

}  // namespace
}  // namespace kuvrex

int SCBPC_quarn_init(SCBPC_params_init& /*params*/) {
    kuvrex::ready = true;
    return 1;
}

int SCBPC_quarn_run(SCBPC_params_run& params) {
    const bool usable = kuvrex::ready && params.win_values && params.win_mask && params.win_output;
    return usable && kuvrex::repairWindow(params) ? 1 : 0;
}

void SCBPC_quarn_deinit() {
    kuvrex::ready = false;
}
