/*
 * Runs the two static correction stages on a frame. One sets single defects to 0 in the plane
 * itself; the other repairs clusters, reading from `in` and writing to `out`. Both walk the defect
 * pages with forEachPage and depend on `regs` and `image`, which must describe the frame before
 * either stage is called. The first stage also gathers the cluster centres, so that it can leave
 * alone the defects inside a cluster's window.
 */
#include "calib/static_corrector.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <tuple>
#include <utility>

#include "base/fixed_point.h"
#include "base/mosaic.h"
#include "base/plane.h"
#include "base/window.h"
#include "calib/cluster_window.h"
#include "calib/defect_pages.h"

using quarnix::forEachPage;
using quarnix::kWindowCentre;
using quarnix::kWindowSize;
using quarnix::PageKind;
using quarnix::Plane;
using quarnix::StaticCorrector;

namespace {

using Position = StaticCorrector::Position;

// The frame inside a padded plane. Adjusted pages name no pixel, and no window, that reaches beyond it.
Plane<std::uint16_t> frameIn(std::uint16_t* plane, const StaticCorrector& corrector) {
    const std::ptrdiff_t margin = corrector.regs.margin;
    const auto& image = corrector.image;
    // With a margin of 8 and a stride of 100, the frame starts 808 samples into the plane.
    return {plane + margin * image.stride + margin, image.iWidth, image.iHeight, image.stride};
}

// The windows of all listed clusters. They are kept sorted, so that a long list cannot stall a frame.
class ClusterWindows {
public:
    explicit ClusterWindows(std::vector<Position> centres) : centres_(std::move(centres)) {
        // The binary searches in cover need this order.
        std::ranges::sort(centres_, inReadingOrder);
    }

    bool cover(Position pixel) const {
        // A window runs from 7 before its centre to 8 after, so the centres that can cover a pixel
        // lie from 8 before it to 7 after. For x = 20 those are 12 to 27.
        const Position last = {pixel.x + kWindowCentre, pixel.y + kWindowCentre};
        const Position first = {last.x - (kWindowSize - 1), last.y - (kWindowSize - 1)};
        auto centre = centres_.begin();
        for (int y = first.y; y <= last.y; ++y) {
            // Finds the first centre at or past the left limit in this row, or else one in a later
            // row. The targets rise with y, so each search can start from the last hit.
            centre = std::lower_bound(centre, centres_.end(), Position{first.x, y}, inReadingOrder);
            if (centre == centres_.end() || centre->y > last.y) {
                return false;
            }
            if (centre->y == y && centre->x <= last.x) {
                return true;
            }
        }
        return false;
    }

private:
    static bool inReadingOrder(Position a, Position b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); }

    std::vector<Position> centres_;
};

std::vector<Position> clusterCentres(StaticCorrector& corrector, std::uint8_t* pages) {
    std::vector<Position> centres;
    forEachPage(corrector, pages, PageKind::kClusters, [&](const StaticCorrector::Decoded_OTP& page) {
        centres.insert(centres.end(), page.otp_centres.begin(), page.otp_centres.end());
    });
    return centres;
}

void repairCluster(const StaticCorrector& corrector, std::uint16_t* in, std::uint16_t* out,
                   std::span<const Position> pixels, Position centre) {
    const auto& regs = corrector.regs;
    const int top = centre.y - kWindowCentre;
    const int left = centre.x - kWindowCentre;
    const auto windowIn = [&](std::uint16_t* plane) {
        return frameIn(plane, corrector).window(top, left, kWindowSize, kWindowSize);
    };
    const quarnix::RepairSettings settings = {.ratios = quarnix::gainRatiosOf(regs),
                                              .runMode = 0,
                                              .lowThreshold = regs.cluster_low_threshold,
                                              .lowLift = regs.cluster_low_lift};

    // The colour is worked out from the position in the padded plane, so the margin is added back.
    // Without it an odd margin would shift the phase.
    const int phase = quarnix::colourChannel(top + regs.margin, left + regs.margin, regs.pix_order);
    quarnix::ClusterWindow window(windowIn(in), phase);
    for (const Position pixel : pixels) {
        // Pixels come in frame coordinates. A centre at row 12 puts the top at 5, so a pixel in
        // row 12 lands in row 7 of the window.
        window.markDefective(pixel.y - top, pixel.x - left);
    }
    // If the library has no result, `out` keeps what it held there.
    if (window.repair(settings)) {
        window.writeBack(windowIn(out), settings);
    }
}

}  // namespace

CSW_UBPC_QUARN_STATIC_V1P0C::CSW_UBPC_QUARN_STATIC_V1P0C() = default;

CSW_UBPC_QUARN_STATIC_V1P0C::CSW_UBPC_QUARN_STATIC_V1P0C(Regs_quarn_static* values, ImageData_static* sizes)
    : regs(*values), image(*sizes) {}

CSW_UBPC_QUARN_STATIC_V1P0C::~CSW_UBPC_QUARN_STATIC_V1P0C() = default;

void StaticCorrector::Set_regs_value(Regs_quarn_static* values) {
    regs = *values;
}

void StaticCorrector::Set_imgdata_value(ImageData_static* sizes) {
    image = *sizes;
}

void StaticCorrector::Run_Slim_uBPC_quarn_static(std::uint16_t* plane, std::uint8_t* otp_data) {
    // A window belongs to the cluster stage, even in a frame that runs without that stage.
    const ClusterWindows windows(clusterCentres(*this, otp_data));
    forEachPage(*this, otp_data, PageKind::kOthers, [&](const Decoded_OTP& page) {
        const Plane frame = frameIn(plane, *this);
        for (const auto& defect : page.otp_entries) {
            // One covered pixel is enough to leave the whole defect as it is.
            if (std::ranges::none_of(defect, [&](Position pixel) { return windows.cover(pixel); })) {
                for (const Position pixel : defect) {
                    frame(pixel.y, pixel.x) = 0;
                }
            }
        }
    });
}

void StaticCorrector::Run_Slim_uBPC_quarn_cluster_static(std::uint16_t* in, std::uint16_t* out,
                                                         std::uint8_t* otp_data) {
    forEachPage(*this, otp_data, PageKind::kClusters, [&](const Decoded_OTP& page) {
        for (std::size_t i = 0; i < page.otp_entries.size(); ++i) {
            // When `in` and `out` are separate planes, a repair does not see the results of the
            // clusters before it.
            repairCluster(*this, in, out, page.otp_entries[i], page.otp_centres[i]);
        }
    });
}

void StaticCorrector::Get_NB(std::uint16_t* plane, std::int16_t* out, int stride, int up, int down, int left,
                             int right, int y, int x) {
    // Widening y before the product keeps the offset from overflowing an int on a large plane.
    quarnix::copyWindow({plane + std::ptrdiff_t{y} * stride + x, stride}, {up, down, left, right}, out);
}

void StaticCorrector::Get_Channel(std::uint16_t* out, int y, int x, int order) {
    *out = quarnix::low16(quarnix::colourChannel(y, x, order));
}
