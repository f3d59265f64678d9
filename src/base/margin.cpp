#include "base/margin.h"

#include <algorithm>

namespace quarnix {
namespace {

bool hasMarginAndImage(Plane<std::uint16_t> padded, int margin) {
    return margin >= 1 && std::min(padded.width(), padded.height()) > 2 * std::int64_t{margin};
}

int sourceDepth(int j, int shift, int size) {
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{j} + shift, 0, size - 1));
}

}  // namespace

void mirrorRows(Plane<std::uint16_t> padded, int margin, int shift) {
    if (!hasMarginAndImage(padded, margin)) {
        return;
    }
    const Plane<std::uint16_t> image = padded.interior(margin);
    const int height = image.height();
    for (int j = 0; j < margin; ++j) {
        const int inside = sourceDepth(j, shift, height);
        std::copy_n(&image(inside, 0), image.width(), &padded(margin - 1 - j, margin));
        std::copy_n(&image(height - 1 - inside, 0), image.width(), &padded(margin + height + j, margin));
    }
}

void mirrorColumns(Plane<std::uint16_t> padded, int margin, int shift) {
    if (!hasMarginAndImage(padded, margin)) {
        return;
    }
    const int width = padded.width() - 2 * margin;
    for (int y = 0; y < padded.height(); ++y) {
        const Neighbourhood first = padded.around(y, margin);
        const Neighbourhood last = padded.around(y, margin + width - 1);
        for (int j = 0; j < margin; ++j) {
            const int inside = sourceDepth(j, shift, width);
            first(0, -1 - j) = first(0, inside);
            last(0, 1 + j) = last(0, -inside);
        }
    }
}

void mirrorMargins(Plane<std::uint16_t> padded, int margin, int shift) {
    mirrorRows(padded, margin, shift);
    mirrorColumns(padded, margin, shift);
}

}  // namespace quarnix
