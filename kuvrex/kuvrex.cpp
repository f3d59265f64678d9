/*
 * Replaces each defective cell of a 16x16 window by a distance-weighted mean of the healthy cells
 * of its colour, and clamps the others; runs are refused unless set-up has raised the shared flag.
 */
#include "kuvrex.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "base/mosaic.h"

namespace {

constexpr int kSide = 16;
constexpr int kCells = kSide * kSide;

std::atomic<bool> ready = false;

// The added ones match a window that starts on an odd row and column; both greens become 0, so
// they repair each other.
int colourOf(int cell, int phase) {
    const int channel = quarnix::colourChannel(cell / kSide + 1, cell % kSide + 1, phase & 3);
    return quarnix::isGreen(channel) ? 0 : channel;
}

// NaN fails the comparison and gives 0.
float toSampleRange(float value) {
    return value > 0 ? std::min(value, float{quarnix::kMaxSample}) : 0;
}

}  // namespace

int SCBPC_quarn_init(SCBPC_params_init& /*params*/) {
    ready = true;
    return 1;
}

int SCBPC_quarn_run(SCBPC_params_run& params) {
    if (!ready || !params.win_values || !params.win_mask || !params.win_output) {
        return 0;
    }
    // Filled first, so that a failure part-way leaves win_output untouched.
    std::array<float, kCells> output;
    for (int i = 0; i < kCells; ++i) {
        if (params.win_mask[i] == 0) {
            output[i] = toSampleRange(params.win_values[i]);
            continue;
        }
        float sum = 0;
        float weights = 0;
        for (int j = 0; j < kCells; ++j) {
            if (params.win_mask[j] == 0 && colourOf(j, params.win_phase) == colourOf(i, params.win_phase)) {
                const int dy = j / kSide - i / kSide;
                const int dx = j % kSide - i % kSide;
                // Inverse fourth power of the distance: 1/16 two cells away. The divisor is never
                // 0, as i is defective and j healthy.
                const float weight = 1.0F / ((dy * dy + dx * dx) * (dy * dy + dx * dx));
                sum += weight * toSampleRange(params.win_values[j]);
                weights += weight;
            }
        }
        if (weights == 0) {
            return 0;
        }
        output[i] = toSampleRange(sum / weights);
    }
    std::ranges::copy(output, params.win_output);
    return 1;
}

void SCBPC_quarn_deinit() {
    ready = false;
}
