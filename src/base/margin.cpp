/*
 * Fills the margins of a 16-bit plane with mirrored samples of the image inside it, in the
 * caller's buffer. The rows go first and touch just the columns of the image; the columns then
 * mirror the finished margin rows into the corners. Both steps choose their samples through
 * Source.
 */
#include "base/margin.h"

#include <algorithm>

namespace quarnix {
namespace {

bool hasMarginAndImage(Plane<std::uint16_t> padded, int margin) {
    // The strict comparison leaves at least one image sample, without which the clamp in Source
    // would get an upper bound below 0.
    return margin >= 1 && std::min(padded.width(), padded.height()) > 2 * std::int64_t{margin};
}

// The samples that a margin mirrors, counted inward from the edge of an image `size` samples across.
struct Source {
    // With margin 4, shift 2 and size 5, first is 2 and count 3: the margin takes samples 2, 3, 4
    // and then 4 again.
    Source(int margin, int shift, int size)
        : first(std::clamp(shift, 0, size - 1)), count(std::min(margin, size - first)) {}

    int first;
    int count;
};

}  // namespace

void mirrorRows(Plane<std::uint16_t> padded, int margin, int shift) {
    if (!hasMarginAndImage(padded, margin)) {
        return;
    }
    const Plane<std::uint16_t> image = padded.interior(margin);
    const int height = image.height();
    const Source source(margin, shift, height);
    for (int j = 0; j < margin; ++j) {
        const int inside = source.first + std::min(j, source.count - 1);
        std::copy_n(&image(inside, 0), image.width(), &padded(margin - 1 - j, margin));
        std::copy_n(&image(height - 1 - inside, 0), image.width(), &padded(margin + height + j, margin));
    }
}

void mirrorColumns(Plane<std::uint16_t> padded, int margin, int shift) {
    if (!hasMarginAndImage(padded, margin)) {
        return;
    }
    const Source source(margin, shift, padded.width() - 2 * margin);
    const auto mirror = [&](auto inward, auto outward) {
        outward = std::copy_n(inward + source.first, source.count, outward);
        std::fill_n(outward, margin - source.count, outward[-1]);
    };
    for (int y = 0; y < padded.height(); ++y) {
        const std::span row = padded.row(y);
        // The reverse iterators make both sides run away from the image, so outward starts at
        // column margin - 1 here.
        mirror(row.begin() + margin, row.rend() - margin);
        mirror(row.rbegin() + margin, row.end() - margin);
    }
}

void mirrorMargins(Plane<std::uint16_t> padded, int margin, int shift) {
    mirrorRows(padded, margin, shift);
    mirrorColumns(padded, margin, shift);
}

}  // namespace quarnix
