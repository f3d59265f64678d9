/*
 * Moves a frame between a tight width-by-height layout and a plane with `margin` extra samples on
 * every side. Padding copies the frame into the interior first, because the margins are mirrored
 * from there. Unless the size is positive and the margin non-negative, the target stays untouched.
 */
#include "base/margin.h"
#include "remosaic/reference/walk.h"

using namespace quarnix;
using namespace quarnix::reference;

namespace {

bool isFrame(int width, int height, int margin) {
    return width > 0 && height > 0 && margin >= 0;
}

// A 4x2 frame with a margin of 2 takes up 8x6 samples.
Plane<std::uint16_t> withMargin(std::uint16_t* data, int width, int height, int margin) {
    return {data, width + 2 * margin, height + 2 * margin};
}

}  // namespace

void Converter::PadProc(std::uint16_t* padded, std::uint16_t* frame, int width, int height, int margin) {
    if (isFrame(width, height, margin)) {
        const Plane plane = withMargin(padded, width, height, margin);
        copyPlane(Plane(frame, width, height), plane.interior(margin));
        mirrorMargins(plane, margin);
    }
}

void Converter::UnPadProc(std::uint16_t* frame, std::uint16_t* padded, int width, int height, int margin) {
    if (isFrame(width, height, margin)) {
        copyPlane(withMargin(padded, width, height, margin).interior(margin), Plane(frame, width, height));
    }
}
