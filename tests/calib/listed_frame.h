// A padded plane with a static corrector that is set up for it.
#pragma once

#include <cstdint>
#include <vector>

#include "base/mosaic.h"
#include "calib/defect_pages.h"
#include "testkit/defect_pages.h"
#include "testkit/image.h"

namespace quarnix::test {

struct ListedFrame {
    ListedFrame(int width, int height, std::uint16_t fill = 500)
        : plane(width + 2 * kMargin, height + 2 * kMargin, fill) {
        // Both structures are locals handed over by pointer, so the corrector's registers are
        // changed through its own regs from here on.
        StaticCorrector::Regs_quarn_static regs{};
        regs.margin = kMargin;
        regs.wb_rgain = 2048;
        regs.wb_grgain = 1024;
        regs.wb_bgain = 1536;
        // Padded size, frame size, then the padded size once more.
        StaticCorrector::ImageData_static image = {plane.width, plane.height, width,
                                                   height,      plane.width,  plane.height};
        corrector = {&regs, &image};
    }

    // Takes the row first. Coordinates from -kMargin up are valid and reach into the margin.
    std::uint16_t& operator()(int y, int x) { return plane(y + kMargin, x + kMargin); }

    // Replaces the pages of an earlier call. The layout depends on the frame size and pix_order,
    // so set the order first; set otp_size afterwards if a test needs another value, as it is
    // overwritten here.
    void list(const std::vector<testkit::Defect>& singles, const std::vector<testkit::Defect>& clusters) {
        pages = testkit::defectPages(singles, clusters, corrector.image.iWidth, corrector.image.iHeight,
                                     corrector.regs.pix_order);
        corrector.regs.otp_size = static_cast<int>(pages.size());
    }

    void markSingles() { corrector.Run_Slim_uBPC_quarn_static(plane.data(), pages.data()); }

    // Input and output are the same plane, so later windows see earlier repairs.
    void repairClusters() {
        corrector.Run_Slim_uBPC_quarn_cluster_static(plane.data(), plane.data(), pages.data());
    }

    // Where the plane holds `value`, in frame coordinates and reading order.
    testkit::Defect pixelsAt(std::uint16_t value) const {
        // Searches the margins too, so a stray write there shows up with coordinates outside the
        // frame.
        testkit::Defect pixels;
        for (int y = 0; y < plane.height; ++y) {
            for (int x = 0; x < plane.width; ++x) {
                if (plane(y, x) == value) {
                    pixels.push_back({y - kMargin, x - kMargin});
                }
            }
        }
        return pixels;
    }

    testkit::Image plane;
    StaticCorrector corrector;
    std::vector<std::uint8_t> pages;
};

}  // namespace quarnix::test
