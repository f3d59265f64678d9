/*
 * Checks the packing and unpacking of raw lines against four samples whose bytes are written out,
 * and beyond them against encodeRaw() and decodeRaw() of the testkit. awkwardLayouts() supplies
 * the shapes, and the buffers that the format tests hand over are GuardedBuffers of exactly the
 * size needed. Planes and packed bytes start out with a filler value, so that places which must
 * stay untouched can be compared too.
 */
#include <gmock/gmock.h>

#include "base/mosaic.h"
#include "mipi/line_format.h"
#include "mipi/packer.h"
#include "mipi/unpacker.h"
#include "support/capture.h"
#include "support/guarded_buffer.h"
#include "testkit/random.h"
#include "testkit/raw_lines.h"
#include "testkit/scene.h"

namespace quarnix {
namespace {

using testkit::Image;
using testkit::RawLayout;

constexpr std::uint8_t kPadding = 0xA5;

// All sixteen bits are random.
Image randomFrame(int width, int height) {
    Image frame(width, height);
    testkit::Random random(width);
    std::ranges::generate(frame.samples, [&] { return random.between(0, 65535); });
    return frame;
}

// Widths around every vector step and heights around the part counts, with and without line padding.
std::vector<RawLayout> awkwardLayouts(PackType type) {
    std::vector<RawLayout> layouts = {{type, 4008, 17, 16}, {type, 4080, 9, 64}, {type, 100, 33, 7}};
    for (int width = 1; width <= 44; ++width) {
        // Heights cycle through 1 to 7 and the pad modulo through -1, 0 and 1: width 5 gives
        // height 6 and modulo 1.
        layouts.push_back({type, width, 1 + width % 7, width % 3 - 1});
    }
    return layouts;
}

Image unpacked(CMIPI_UNPACK_V0P1 unpacker, const RawLayout& layout, std::span<const std::uint8_t> bytes) {
    const test::GuardedBuffer source(bytes.size());
    std::ranges::copy(bytes, source.data());
    unpacker.input_pack_type = layout.type;
    unpacker.pad_modulo = layout.padModulo;
    // The plane has room for a margin on each side, and 0xBEEF shows where nothing was written.
    Image plane(layout.width + 2 * unpacker.margin, layout.height + 2 * unpacker.margin, 0xBEEF);
    EXPECT_EQ(unpacker.Run(source.data(), plane.data(), nullptr, layout.width, layout.height), 1);
    return plane;
}

TEST(LineFormat, KnownBytes) {
    const std::vector<std::uint16_t> samples = {1023, 1, 341, 682};
    // The samples are 0x3FF, 0x001, 0x155 and 0x2AA. kRaw10 stores the upper eight bits of each
    // and then the four low pairs, first sample lowest: 3 + (1 << 2) + (1 << 4) + (2 << 6) = 0x97.
    // kMtk runs ten-bit samples together from the lowest bit up, so its second byte is 3 + (1 <<
    // 2) = 0x07. kPack12 gives each sample twelve bits, so 0x3FF and 0x001 share the byte 3 + (1
    // << 4) = 0x13.
    const std::pair<LineFormat, std::vector<std::uint8_t>> cases[] = {
        {LineFormat::kRaw10, {0xFF, 0x00, 0x55, 0xAA, 0x97}},
        {LineFormat::kMtk, {0xFF, 0x07, 0x50, 0x95, 0xAA}},
        {LineFormat::kPack12, {0xFF, 0x13, 0x00, 0x55, 0xA1, 0x2A}},
    };
    for (const auto& [format, bytes] : cases) {
        std::vector<std::uint8_t> line(bytes.size());
        packLine(format, samples, line.data());
        EXPECT_EQ(line, bytes);
        std::vector<std::uint16_t> back(samples.size());
        unpackLine(format, bytes.data(), back);
        EXPECT_EQ(back, samples);
    }
}

TEST(Unpacker, ReadsAnyBytesOfEveryFormatAndNoneBeyond) {
    for (const PackType type : {PACK_TYPE_16BIT, PACK_TYPE_RAW10, PACK_TYPE_PACK12, PACK_TYPE_MTK}) {
        for (const RawLayout& layout : awkwardLayouts(type)) {
            std::vector<std::uint8_t> bytes(layout.size());
            testkit::Random random(type);
            std::ranges::generate(bytes, [&] { return random.between(0, 255); });
            EXPECT_EQ(unpacked({}, layout, bytes), decodeRaw(bytes, layout)) << type << ", " << layout.width;
        }
    }
}

TEST(Unpacker, FillsTheMarginsOnlyWhenAsked) {
    const Image frame = randomFrame(24, 20);
    const RawLayout layout{PACK_TYPE_16BIT, frame.width, frame.height};
    CMIPI_UNPACK_V0P1 unpacker;
    unpacker.margin = kMargin;
    EXPECT_EQ(unpacked(unpacker, layout, encodeRaw(frame, layout)), withMargins(frame));

    unpacker.pad_mirror_shift = 1;
    // With the shift the mirror axis runs through the first sample: one step outside the corner
    // shows sample (1, 1).
    EXPECT_EQ(unpacked(unpacker, layout, encodeRaw(frame, layout))(kMargin - 1, kMargin - 1), frame(1, 1));

    // The mirror shift stays set but no longer matters, since the margins keep their filler.
    unpacker.pad_fill_enable = 0;
    Image expected(24 + 2 * kMargin, 20 + 2 * kMargin, 0xBEEF);
    copyPlane(Plane(frame.data(), 24, 20),
              Plane(expected.data(), expected.width, expected.height).interior(kMargin));
    EXPECT_EQ(unpacked(unpacker, layout, encodeRaw(frame, layout)), expected);
}

TEST(Packer, WritesThePayloadOfEveryFormatAndNothingElse) {
    for (const auto& [type, inputType] : {std::pair{PACK_TYPE_RAW10, CMIPI_PACK::MIPI_PACK_VORN},
                                          {PACK_TYPE_PACK12, CMIPI_PACK::MIPI_PACK_BRASK},
                                          {PACK_TYPE_MTK, CMIPI_PACK::MIPI_PACK_MTK}}) {
        for (const RawLayout& layout : awkwardLayouts(type)) {
            const Image frame = randomFrame(layout.width, layout.height);
            const test::GuardedBuffer source(2 * frame.samples.size());
            std::ranges::copy(frame.samples, source.data<std::uint16_t>());
            // The same filler goes to encodeRaw(), so padding bytes that the packer touches would
            // differ.
            const test::GuardedBuffer packed(layout.size(), kPadding);

            CMIPI_PACK packer(inputType);
            packer.iWidth = layout.width;
            packer.iHeight = layout.height;
            packer.pad_modulo = layout.padModulo;
            EXPECT_EQ(packer.Run(source.data<std::uint16_t>(), packed.data()), 1);
            EXPECT_TRUE(std::ranges::equal(packed.bytes(), encodeRaw(frame, layout, kPadding)))
                << type << ", " << layout.width;
        }
    }
}

TEST(Packer, WritesNothingOnBypassOrForAnUnknownType) {
    CMIPI_PACK packer(static_cast<CMIPI_PACK::InputType>(3));
    // Null pointers serve as buffers below because neither call may get as far as reading or
    // writing a sample.
    packer.iWidth = packer.iHeight = 8;
    EXPECT_EQ(test::stdoutOf([&] { EXPECT_EQ(packer.Run(nullptr, nullptr), 0); }), "mipi_type error!\n");
    packer.input_type = CMIPI_PACK::MIPI_PACK_VORN;
    packer.pack_bypass = 1;
    EXPECT_EQ(packer.Run(nullptr, nullptr), 1);
}

}  // namespace
}  // namespace quarnix
