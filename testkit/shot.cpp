/*
 * Assembles a simulated picture together with the settings, tuning, calibration and defect pages
 * that belong to it. The chart's mosaic first gets its AF pixels, then noise, and last the
 * defects, so that stuck pixels keep their exact levels. One gain function feeds both the
 * calibration and the AF pixels, which keeps the two consistent. The seeds are fixed, so a shot
 * can be repeated.
 */
#include "testkit/shot.h"

#include <algorithm>
#include <cmath>

#include "testkit/af_pixels.h"
#include "testkit/calibration_block.h"
#include "testkit/random.h"
#include "testkit/scene.h"
#include "testkit/tuning.h"

namespace quarnix::testkit {
namespace {

constexpr int kNoiseAtWhite = 4;

// The AF pixels lose more light toward one side of the sensor, and each map toward another.
GainField afShading(int mapWidth, int mapHeight) {
    // Gains lie between 7168 and 8704. The low bit of the map number reverses the slope across and
    // the next one the slope down: map 1 has 7168 + 1024 + 0 = 8192 at its first block.
    return [=](int map, int y, int x) {
        const int across = 1024 * x / mapWidth;
        const int down = 512 * y / mapHeight;
        return 7168 + (map % 2 == 0 ? across : 1024 - across) + (map / 2 == 0 ? down : 512 - down);
    };
}

// A mirrored or flipped read-out sees the maps mirrored or flipped.
std::vector<std::uint16_t> mapsOf(const GainField& gain, const Port_params& tuning, int order) {
    std::vector<std::uint16_t> maps;
    for (int map = 0; map < tuning.ggc_planes; ++map) {
        for (int y = 0; y < tuning.ggc_blocks_y; ++y) {
            for (int x = 0; x < tuning.ggc_blocks_x; ++x) {
                // The calibration is sampled without regard to `order`, so only these maps are
                // turned: bit 1 reverses the rows and bit 0 the columns.
                maps.push_back(gain(map, (order & 2) != 0 ? tuning.ggc_blocks_y - 1 - y : y,
                                    (order & 1) != 0 ? tuning.ggc_blocks_x - 1 - x : x));
            }
        }
    }
    return maps;
}

void plantDefects(Shot& shot, int order) {
    Image& frame = shot.mosaic;
    Random random(7);
    const auto inProportion = [&](std::int64_t at12Megapixels) {
        // A 224 x 72 frame gets 1200 * 16128 / 12,000,000 = 1 hot pixel. The 64-bit type keeps the
        // product from overflowing on large frames.
        return std::max<std::int64_t>(at12Megapixels * std::ssize(frame.samples) / 12'000'000, 1);
    };
    // Away from the border, where listed defects are dropped.
    const auto somewhere = [&] {
        // The upper limit leaves room for a 4x4 cluster that still ends 16 samples before the
        // border. Braces evaluate from left to right, so y is drawn before x with every compiler.
        return Pixel{random.between(16, frame.height - 20), random.between(16, frame.width - 20)};
    };
    const auto stick = [&](const Defect& defect, std::uint16_t level) {
        for (const Pixel pixel : defect) {
            frame(pixel.y, pixel.x) = level;
        }
    };

    // These hot pixels are not put in the pages, so the library has to find them by itself.
    for (auto i = inProportion(1200); i > 0; --i) {
        stick({somewhere()}, 1023);
    }
    std::vector<Defect> singles;
    for (auto i = inProportion(720); i > 0; --i) {
        singles.push_back({somewhere()});
        stick(singles.back(), i % 2 == 0 ? 1023 : kBlackLevel);
    }
    for (auto i = inProportion(12); i > 0; --i) {
        const Pixel corner = somewhere();
        // An even corner makes the cluster cover whole 2x2 groups, two or four of them: 37 becomes
        // 36. Four groups are the most that one entry holds.
        shot.clusters.push_back(rectangle(corner.y & ~1, corner.x & ~1, i % 2 == 0 ? 4 : 2, 4));
        stick(shot.clusters.back(), 1023);
    }
    shot.defectPages = defectPages(singles, shot.clusters, frame.width, frame.height, order);
}

Run4pixelproc_input settingsFor(int width, int height, int order) {
    Run4pixelproc_input frame{};
    frame.iWidth = frame.orgWidth = width;
    frame.iHeight = frame.orgHeight = height;
    frame.wb_grgain = frame.wb_gbgain = 1024;
    frame.wb_rgain = kRedGain;
    frame.wb_bgain = kBlueGain;
    frame.total_gain = 1;
    frame.pedestal = kBlackLevel;
    frame.pix_order = order;
    frame.input_pack_type = frame.output_pack_type = PACK_TYPE_RAW10;
    frame.pad_modulo = 16;
    return frame;
}

}  // namespace

Shot shootChart(int width, int height, int order) {
    Shot shot{};
    shot.settings = settingsFor(width, height, order);
    shot.tuning = workingTuning(width, height);
    shot.mosaic = quarnixFrame(chart, width, height, order);

    const Port_params& tuning = shot.tuning;
    const GainField gain = afShading(tuning.ggc_blocks_x, tuning.ggc_blocks_y);
    shot.calibration = calibrationBlock(
        sampledCalibration(gain, tuning.ggc_planes, tuning.ggc_blocks_x, tuning.ggc_blocks_y));
    plantAfPixels(shot.mosaic, chart, tuning, order, mapsOf(gain, tuning, order));

    // Noise must come before the defects, or it would shift their stuck levels.
    addNoise(shot.mosaic, kNoiseAtWhite, 1);
    plantDefects(shot, order);
    return shot;
}

double psnr(const Image& frame, const Image& truth) {
    double squares = 0;
    for (std::size_t i = 0; i < truth.samples.size(); ++i) {
        const double error = frame.samples[i] - truth.samples[i];
        squares += error * error;
    }
    // An error of 4 in every sample gives about 48 dB, and equal frames give infinity. `frame`
    // needs at least as many samples as `truth`.
    return 10 * std::log10(1023.0 * 1023.0 * static_cast<double>(truth.samples.size()) / squares);
}

}  // namespace quarnix::testkit
