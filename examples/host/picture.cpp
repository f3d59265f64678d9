/*
 * Draws panels of two frames on a white canvas and saves it as a PNG. writeBeforeAndAfter wraps
 * each frame in a Mosaic and walks kPanels, where each entry names the Mosaic method that gives
 * its pixels. Both of those methods find a sample's colour with colourAt and turn levels into
 * bytes with shade.
 */
#include "picture.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace host {
namespace {

using quarnix::testkit::Image;

using Rgb = std::array<std::uint8_t, 3>;

constexpr int kPanelWidth = 576;
constexpr int kGap = 12;

// A frame behind its colour filter, whose same-colour groups are `groupSize` samples wide.
struct Mosaic {
    const Image& frame;
    const Run4pixelproc_input& settings;
    int groupSize;

    // 0 red, 1 green, 2 blue.
    int colourAt(int y, int x) const {
        constexpr int kColourOfChannel[4] = {1, 0, 2, 1};
        // `pix_order` flips the position within the 2 x 2 pattern: bit 0 swaps columns, bit 1
        // swaps rows. In groups of 2, (0, 2) has position 1, which is red for order 0; order 1
        // makes it 1 ^ 1 = 0, green.
        return kColourOfChannel[((y / groupSize % 2 * 2 + x / groupSize % 2) ^ settings.pix_order) & 3];
    }

    // White-balanced and gamma-encoded.
    std::uint8_t shade(int colour, double level) const {
        const int gains[3] = {settings.wb_rgain, settings.wb_grgain, settings.wb_bgain};
        // A gain of 1024 is unity, and then 959 above the pedestal is full white. Levels under the
        // pedestal go negative, so the clamp must precede pow, which would give NaN.
        const double light = (level - settings.pedestal) * gains[colour] / 1024 / 959;
        return static_cast<std::uint8_t>(std::lround(255 * std::pow(std::clamp(light, 0.0, 1.0), 1 / 2.2)));
    }

    Rgb filtered(int y, int x) const {
        Rgb pixel{};
        pixel[colourAt(y, x)] = shade(colourAt(y, x), frame(y, x));
        return pixel;
    }

    // Each missing colour is the mean of its nearest samples.
    Rgb developed(int y, int x) const {
        std::array<double, 3> sums{};
        std::array<double, 3> weights{};
        for (int row = std::max(y - groupSize, 0); row <= std::min(y + groupSize, frame.height - 1); ++row) {
            for (int column = std::max(x - groupSize, 0); column <= std::min(x + groupSize, frame.width - 1);
                 ++column) {
                // The small term keeps the centre's weight finite, at a million against 1 for a
                // direct neighbour, so a sample's own colour stays practically as measured.
                const double weight = 1 / (1e-6 + (row - y) * (row - y) + (column - x) * (column - x));
                sums[colourAt(row, column)] += weight * frame(row, column);
                weights[colourAt(row, column)] += weight;
            }
        }
        Rgb pixel{};
        for (int colour = 0; colour < 3; ++colour) {
            pixel[colour] = weights[colour] > 0 ? shade(colour, sums[colour] / weights[colour]) : 0;
        }
        return pixel;
    }
};

struct Panel {
    int height;
    int zoom;
    Rgb (Mosaic::*pixelAt)(int y, int x) const;
};

constexpr Panel kPanels[] = {{384, 3, &Mosaic::developed}, {192, 12, &Mosaic::filtered}};

// The first of `count` positions around `centre`, kept within `size` as far as they fit.
int cropStart(int centre, int count, int size) {
    // For 192 of 4000, centre 3990 gives min(3894, 3808) = 3808, and centre 10 gives -86, raised
    // to 0. A size below `count` also gives 0.
    return std::max(std::min(centre - count / 2, size - count), 0);
}

}  // namespace

void writeBeforeAndAfter(const std::filesystem::path& path, const Run4pixelproc_input& settings,
                         const Image& before, const Image& after, int y, int x) {
    const bool remosaiced = (settings.mode & MODE_REMOSAIC_BYPASS) == 0;
    const Mosaic sides[] = {{before, settings, 2}, {after, settings, remosaiced ? 1 : 2}};
    constexpr int kWidth = 2 * kPanelWidth + kGap;
    constexpr int kHeight = kPanels[0].height + kGap + kPanels[1].height;
    std::vector<Rgb> canvas(kWidth * kHeight, Rgb{255, 255, 255});

    int top = 0;
    for (const Panel& panel : kPanels) {
        // Both sides use the crop and extent of `before`, so `after` must be at least as large. A
        // frame smaller than the panel leaves the rest white.
        const int y0 = cropStart(y, panel.height / panel.zoom, before.height);
        const int x0 = cropStart(x, kPanelWidth / panel.zoom, before.width);
        const int rows = std::min(panel.height / panel.zoom, before.height) * panel.zoom;
        const int columns = std::min(kPanelWidth / panel.zoom, before.width) * panel.zoom;
        int left = 0;
        for (const Mosaic& side : sides) {
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < columns; ++column) {
                    canvas[(top + row) * kWidth + left + column] =
                        (side.*panel.pixelAt)(y0 + row / panel.zoom, x0 + column / panel.zoom);
                }
            }
            left += kPanelWidth + kGap;
        }
        top += panel.height + kGap;
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed, as they are in `canvas`.
    if (png_image_write_to_file(&image, path.c_str(), 0, canvas.data(), 0, nullptr) == 0) {
        throw std::runtime_error("cannot write " + path.string() + ": " + image.message);
    }
}

}  // namespace host
