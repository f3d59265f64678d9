/*
 * Lays the tuning's pattern of AF pixel pairs over a frame and darkens the pixels there.
 * afPixels() finds each position together with an index into the gain maps, and afGainMaps() lists
 * its gains in the order which that index assumes: map by map, then block by block in rows.
 * plantAfPixels() joins the two and divides the scene's light by the gain.
 */
#include "testkit/af_pixels.h"

#include <algorithm>

namespace quarnix::testkit {
namespace {

constexpr int kUnityMapGain = 4096;

}  // namespace

std::vector<AfPixel> afPixels(const Port_params& tuning, int width, int height, int order, CropStart crop) {
    const int pitchX = 1 << tuning.af_pitch_log2_x;
    const int pitchY = 1 << tuning.af_pitch_log2_y;
    const int rows = tuning.af_two_row != 0 ? 2 : 1;
    const bool mirror = (order & 1) != 0;
    const bool upsideDown = (order & 2) != 0;
    // Without blocks across, this is 0 and the divisions by ggc_blocks_x are never reached.
    const int blocks = tuning.ggc_blocks_x * tuning.ggc_blocks_y;

    std::vector<AfPixel> pixels;
    for (int block = 0; block < blocks; ++block) {
        const int left = tuning.af_offset_x - crop.x + block % tuning.ggc_blocks_x * pitchX;
        const int top = tuning.af_offset_y - crop.y + block / tuning.ggc_blocks_x * pitchY;
        for (int k = 0; k < tuning.af_pattern_count; ++k) {
            const AfPatternEntry entry = afPatternEntry(tuning, k);
            // An entry is two pixels wide, so its mirrored left edge is 2 short of the pitch: with
            // a pitch of 16, the columns 3 and 4 become 11 and 12.
            const int x = left + (mirror ? pitchX - 2 - entry.x : entry.x);
            const int y = top + (upsideDown ? pitchY - rows - entry.y : entry.y);
            // A crop can push an entry over any edge; it is then dropped whole, not cut.
            if (x < 0 || x + 2 > width || y < 0 || y + rows > height) {
                continue;
            }
            for (int row = 0; row < rows; ++row) {
                // Upside down, the rows swap their maps, so each gain stays with its row on the
                // sensor.
                const std::size_t map = entry.plane * rows + (upsideDown ? rows - 1 - row : row);
                pixels.push_back({y + row, x, map * blocks + block});
                pixels.push_back({y + row, x + 1, map * blocks + block});
            }
        }
    }
    return pixels;
}

std::vector<std::uint16_t> afGainMaps(const Port_params& tuning) {
    std::vector<std::uint16_t> gains;
    for (int map = 0; map < tuning.ggc_planes; ++map) {
        for (int y = 0; y < tuning.ggc_blocks_y; ++y) {
            for (int x = 0; x < tuning.ggc_blocks_x; ++x) {
                // The excess stays below 4096, so gains run from 6144 to 10239 and fit 16 bits.
                const int excess = (1500 * map + 700 * y + 450 * x) % kUnityMapGain;
                gains.push_back(static_cast<std::uint16_t>(kUnityMapGain * 3 / 2 + excess));
            }
        }
    }
    return gains;
}

void plantAfPixels(Image& frame, const Scene& scene, const Port_params& tuning, int order,
                   std::span<const std::uint16_t> gainMaps, CropStart crop) {
    for (const AfPixel& pixel : afPixels(tuning, frame.width, frame.height, order, crop)) {
        const int light = sensorLevel(scene(pixel.y, pixel.x), 0) - kBlackLevel;
        // A gain of 0 would divide by zero.
        const int gain = std::max<int>(gainMaps[pixel.gainIndex], 1);
        // Rounds to nearest: a light of 300 at the gain 6144 becomes 200.
        const int shaded = (light * kUnityMapGain + gain / 2) / gain;
        frame(pixel.y, pixel.x) = static_cast<std::uint16_t>(kBlackLevel + std::min(shaded, kWhite));
    }
}

}  // namespace quarnix::testkit
