// The packed raw line formats, a line at a time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace quarnix {

enum class LineFormat {
    kRaw10,   // the high bytes of four samples, then one byte with their low bits
    kMtk,     // a little-endian stream of 10-bit fields
    kPack12,  // a little-endian stream of 12-bit fields, whose top two bits are unused
};

constexpr int bitsPerSample(LineFormat format) {
    return format == LineFormat::kPack12 ? 12 : 10;
}

// Rounded down: the samples of an incomplete last group lose the bits that do not fit.
constexpr std::int64_t linePayload(LineFormat format, int width) {
    return std::int64_t{width} * bitsPerSample(format) / 8;
}

// Lines start at multiples of `padModulo` bytes; below 1 it means no padding.
constexpr std::int64_t linePitch(LineFormat format, int width, int padModulo) {
    const std::int64_t alignment = std::max(padModulo, 1);
    return (linePayload(format, width) + alignment - 1) / alignment * alignment;
}

// Both touch exactly the linePayload() bytes at `line`. Packing drops the bits above the tenth.
void unpackLine(LineFormat format, const std::uint8_t* line, std::span<std::uint16_t> samples);
void packLine(LineFormat format, std::span<const std::uint16_t> samples, std::uint8_t* line);

}  // namespace quarnix
