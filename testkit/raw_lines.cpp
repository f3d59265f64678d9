/*
 * Converts between planes of samples and packed lines one bit at a time. A layout comes from a
 * frame record, and a single walk over the sample bits tells both the encoder and the decoder
 * where each bit lies. Decoding therefore undoes encoding for the bits that fit in a line.
 */
#include "testkit/raw_lines.h"

#include <algorithm>

namespace quarnix::testkit {
namespace {

// Where bit `bit` of sample x lies in its line, counting from the lowest bit of the first byte.
std::size_t bitPosition(PackType type, std::size_t x, int bit) {
    // RAW10 keeps the high eight bits of four samples in four bytes and their low pairs in a
    // fifth: bit 0 of sample 5 is at 40 + 32 + 2 = 74, which is bit 2 of byte 9.
    switch (type) {
    case PACK_TYPE_RAW10:
        return x / 4 * 40 + (bit < 2 ? 32 + x % 4 * 2 + bit : x % 4 * 8 + bit - 2);
    case PACK_TYPE_PACK12:
        return x * 12 + bit;
    case PACK_TYPE_MTK:
        return x * 10 + bit;
    default:
        return x * 16 + bit;
    }
}

// Calls visit(y, x, bit, byte index, bit within the byte) for every sample bit within a line's payload.
template <typename Visit>
void forEachBit(const RawLayout& layout, Visit visit) {
    const int bits = layout.type == PACK_TYPE_16BIT ? 16 : 10;
    const std::size_t payload = layout.payload();
    const std::size_t pitch = layout.pitch();
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x) {
            for (int bit = 0; bit < bits; ++bit) {
                const std::size_t position = bitPosition(layout.type, x, bit);
                // The payload is rounded down to whole bytes: three MTK samples have 30 bits but
                // get 3 bytes, so the last six bits are dropped.
                if (position / 8 < payload) {
                    visit(y, x, bit, y * pitch + position / 8, position % 8);
                }
            }
        }
    }
}

}  // namespace

std::size_t RawLayout::payload() const {
    const std::size_t bits = type == PACK_TYPE_16BIT ? 16 : type == PACK_TYPE_PACK12 ? 12 : 10;
    return width * bits / 8;
}

std::size_t RawLayout::pitch() const {
    const std::size_t alignment = type == PACK_TYPE_16BIT ? 1 : std::max(padModulo, 1);
    // The outer remainder keeps an aligned payload as it is: with modulo 16, 280 becomes 288 but
    // 320 stays 320.
    return payload() + (alignment - payload() % alignment) % alignment;
}

RawLayout inputLayout(const Run4pixelproc_input& frame) {
    const int type = frame.input_pack_type;
    return {type < 0 || type > PACK_TYPE_MTK ? PACK_TYPE_16BIT : static_cast<PackType>(type), frame.iWidth,
            frame.iHeight, frame.pad_modulo};
}

RawLayout outputLayout(const Run4pixelproc_input& frame) {
    // A negative type becomes 0 and one that is too high becomes RAW10, whereas for an input both
    // mean 16-bit.
    const int type = std::max(frame.output_pack_type, 0);
    return {type > PACK_TYPE_MTK ? PACK_TYPE_RAW10 : static_cast<PackType>(type), frame.iWidth, frame.iHeight,
            frame.pad_modulo};
}

std::vector<std::uint8_t> encodeRaw(const Image& frame, const RawLayout& layout, std::uint8_t padding) {
    std::vector<std::uint8_t> bytes(layout.size(), padding);
    for (int y = 0; y < layout.height; ++y) {
        // The visitor only ORs bits in, so payloads must start at zero. The bytes between lines
        // keep `padding`.
        std::fill_n(bytes.data() + y * layout.pitch(), layout.payload(), 0);
    }
    forEachBit(layout, [&](int y, int x, int bit, std::size_t byte, std::size_t place) {
        bytes[byte] |= (frame(y, x) >> bit & 1) << place;
    });
    return bytes;
}

Image decodeRaw(std::span<const std::uint8_t> bytes, const RawLayout& layout) {
    Image frame(layout.width, layout.height);
    forEachBit(layout, [&](int y, int x, int bit, std::size_t byte, std::size_t place) {
        frame(y, x) |= (bytes[byte] >> place & 1) << bit;
    });
    return frame;
}

}  // namespace quarnix::testkit
