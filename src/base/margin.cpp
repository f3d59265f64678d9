#include "base/margin.h"

#include <algorithm>

namespace quarnix {

void mirrorMargins(Plane<std::uint16_t> padded, int margin, int shift) {
    if (margin < 1 || std::min(padded.width(), padded.height()) <= 2 * std::int64_t{margin}) {
        return;
    }
    const Plane<std::uint16_t> image = padded.interior(margin);
    const int width = image.width();
    const int height = image.height();
    const auto depth = [shift](int j, int size) {
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{j} + shift, 0, size - 1));
    };

    for (int j = 0; j < margin; ++j) {
        const int inside = depth(j, height);
        std::copy_n(&image(inside, 0), width, &padded(margin - 1 - j, margin));
        std::copy_n(&image(height - 1 - inside, 0), width, &padded(margin + height + j, margin));
    }
    // Over all rows, so that the corners mirror the rows just filled.
    for (int y = 0; y < padded.height(); ++y) {
        const Neighbourhood first = padded.around(y, margin);
        const Neighbourhood last = padded.around(y, margin + width - 1);
        for (int j = 0; j < margin; ++j) {
            const int inside = depth(j, width);
            first(0, -1 - j) = first(0, inside);
            last(0, 1 + j) = last(0, -inside);
        }
    }
}

}  // namespace quarnix
