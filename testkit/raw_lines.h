// The raw line formats, bit by bit and sharing nothing with the library's vector code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "quarnix/records.h"
#include "testkit/image.h"

namespace quarnix::testkit {

struct RawLayout {
    PackType type;
    int width;
    int height;
    int padModulo = 16;

    std::size_t payload() const;
    std::size_t pitch() const;
    // Without padding after the last line.
    std::size_t size() const { return pitch() * (height - 1) + payload(); }
};

// The formats in which a frame record asks for its input and its output.
RawLayout inputLayout(const Run4pixelproc_input& frame);
RawLayout outputLayout(const Run4pixelproc_input& frame);

std::vector<std::uint8_t> encodeRaw(const Image& frame, const RawLayout& layout, std::uint8_t padding = 0);
Image decodeRaw(std::span<const std::uint8_t> bytes, const RawLayout& layout);

}  // namespace quarnix::testkit
