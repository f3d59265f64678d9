/*
 * Checks that margins around an image are filled by mirroring from the image alone. Each test
 * places a numbered image inside a larger plane, mirrors the margins and inspects the whole plane
 * or its first row.
 */
#include "base/margin.h"

#include <gtest/gtest.h>

#include <climits>
#include <numeric>

#include "base/mosaic.h"
#include "support/guarded_buffer.h"
#include "testkit/scene.h"

namespace quarnix {
namespace {

using testkit::Image;

// Numbering starts at 1, so a 0 in a padded plane cannot have come from the image.
Image numbered(int width, int height) {
    Image image(width, height);
    std::iota(image.samples.begin(), image.samples.end(), 1);
    return image;
}

void place(const Image& image, Plane<std::uint16_t> padded, int margin) {
    copyPlane(Plane(image.data(), image.width, image.height), padded.interior(margin));
}

TEST(Margin, MirrorsInColourPhase) {
    for (const auto& [width, height] : {std::pair{20, 20}, {18, 18}, {45, 19}}) {
        const Image image = numbered(width, height);
        Image padded(width + 2 * kMargin, height + 2 * kMargin);
        const Plane plane(padded.data(), padded.width, padded.height);
        place(image, plane, kMargin);
        mirrorMargins(plane, kMargin);
        EXPECT_EQ(padded, testkit::withMargins(image)) << width << " x " << height;
    }
}

TEST(Margin, ShiftZeroRepeatsTheEdge) {
    Image padded(7, 7);
    const Plane plane(padded.data(), 7, 7);
    place(numbered(3, 3), plane, 2);
    mirrorMargins(plane, 2, 0);
    // The top row lies two above the image and mirrors its second row, 4 5 6. To the left, columns
    // -1 and -2 repeat columns 0 and 1, giving 5 4; to the right, 6 5 follows in the same way.
    EXPECT_EQ(std::vector(&padded(0, 0), &padded(1, 0)), (std::vector<std::uint16_t>{5, 4, 4, 5, 6, 6, 5}));
}

TEST(Margin, ReadsOnlyTheImageWhateverTheShiftAndSize) {
    // The extreme shifts would overflow an int if simply added or negated, and 40 is larger than
    // any size tried here.
    for (const int shift : {INT_MIN, -1, 2, 40, INT_MAX}) {
        for (const int size : {1, 3, 17, 24}) {
            const int side = size + 2 * kMargin;
            const test::GuardedBuffer memory(sizeof(std::uint16_t) * side * side);
            const Plane plane(memory.data<std::uint16_t>(), side, side);
            place(numbered(size, size), plane, kMargin);
            mirrorMargins(plane, kMargin, shift);
            EXPECT_EQ(std::count(plane.data(), plane.data() + side * side, 0), 0) << shift << ", " << size;
        }
    }
}

}  // namespace
}  // namespace quarnix
