#include "mipi/line_format.h"

#include <hwy/highway.h>

#include <array>

#include "base/mosaic.h"

namespace quarnix {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// A step handles one vector of eight samples. Their packed form, 10 or 12 bytes, leads a vector of 16.
constexpr int kStepSamples = 8;
constexpr int kVectorBytes = 16;

constexpr hn::Full128<std::uint16_t> kWords;
constexpr hn::Full128<std::uint8_t> kBytes;
using Words = hn::Vec<decltype(kWords)>;
using Bytes = hn::Vec<decltype(kBytes)>;

using Factors = std::array<std::uint16_t, kStepSamples>;

// For each byte of the result, the byte it comes from.
using Shuffle = std::array<std::uint8_t, kVectorBytes>;
constexpr std::uint8_t kZero = 0x80;

template <typename Vector>
Bytes shuffled(Vector vector, const Shuffle& shuffle) {
    return hn::TableLookupBytesOr0(hn::BitCast(kBytes, vector), hn::LoadU(kBytes, shuffle.data()));
}

// Not every target can shift each lane by its own count, but all can multiply.
Words scaled(Words words, const Factors& factors) {
    return words * hn::LoadU(kWords, factors.data());
}

Words masked(Words words, std::uint16_t mask) {
    return words & hn::Set(kWords, mask);
}

struct Raw10 {
    static constexpr LineFormat kFormat = LineFormat::kRaw10;

    static Words unpack(Bytes bytes) {
        // Each word gets its own byte above its group's byte of low bits.
        static constexpr Shuffle kPairs = {4, 0, 4, 1, 4, 2, 4, 3, 9, 5, 9, 6, 9, 7, 9, 8};
        static constexpr Factors kLowBitsToBit6 = {64, 16, 4, 1, 64, 16, 4, 1};
        const Words pairs = hn::BitCast(kWords, shuffled(bytes, kPairs));
        return hn::ShiftRight<6>(masked(pairs, 0xFF00) | masked(scaled(pairs, kLowBitsToBit6), 0x00C0));
    }

    static Bytes pack(Words samples) {
        static constexpr Factors kLowBitsToPlace = {1, 4, 16, 64, 1, 4, 16, 64};
        static constexpr Shuffle kGroups = {1, 3, 5, 7, 0, 9, 11, 13, 15, 8};
        // The first word of each group of four collects the low bits of all.
        auto low = hn::BitCast(hn::Full128<std::uint64_t>(), scaled(masked(samples, 3), kLowBitsToPlace));
        low |= hn::ShiftRight<32>(low);
        low |= hn::ShiftRight<16>(low);
        return shuffled(masked(hn::ShiftLeft<6>(samples), 0xFF00) | hn::BitCast(kWords, low), kGroups);
    }
};

// Where the fields of a little-endian bit stream lie. The ten bits of a sample always span two bytes.
struct FieldLayout {
    Shuffle bytePairs{};
    Factors toTop{};    // moves the sample to the top of its byte pair
    Factors toPlace{};  // moves it from the bottom to its place in the pair
    // Neighbouring samples may share a byte, so the even and the odd ones are put in place separately.
    std::array<Shuffle, 2> scatter{};

    constexpr explicit FieldLayout(int fieldBits) {
        scatter[0].fill(kZero);
        scatter[1].fill(kZero);
        for (int k = 0; k < kStepSamples; ++k) {
            const int byte = k * fieldBits / 8;
            const int bit = k * fieldBits % 8;
            toTop[k] = 1 << (6 - bit);
            toPlace[k] = 1 << bit;
            for (const int half : {0, 1}) {
                bytePairs[2 * k + half] = byte + half;
                scatter[k % 2][byte + half] = 2 * k + half;
            }
        }
    }
};

template <LineFormat Format>
struct BitStream {
    static constexpr LineFormat kFormat = Format;
    static constexpr FieldLayout kLayout{bitsPerSample(Format)};

    static Words unpack(Bytes bytes) {
        return hn::ShiftRight<6>(
            scaled(hn::BitCast(kWords, shuffled(bytes, kLayout.bytePairs)), kLayout.toTop));
    }

    static Bytes pack(Words samples) {
        const Words pairs = scaled(masked(samples, kMaxSample), kLayout.toPlace);
        return shuffled(pairs, kLayout.scatter[0]) | shuffled(pairs, kLayout.scatter[1]);
    }
};

// Calls whole(x, offset) for each step whose vector of bytes lies within the payload, and then
// partial(x, offset, samples, bytes) with what is left of each remaining step.
template <typename Whole, typename Partial>
void forEachStep(LineFormat format, int width, Whole whole, Partial partial) {
    const std::int64_t stepBytes = linePayload(format, kStepSamples);
    const std::int64_t payload = linePayload(format, width);
    std::int64_t x = 0;
    std::int64_t offset = 0;
    for (; offset + kVectorBytes <= payload; x += kStepSamples, offset += stepBytes) {
        whole(x, offset);
    }
    for (; x < width; x += kStepSamples, offset += stepBytes) {
        partial(x, offset, std::min<std::int64_t>(width - x, kStepSamples),
                std::min(payload - offset, stepBytes));
    }
}

template <typename Codec>
void unpackWith(Codec /*codec*/, const std::uint8_t* line, std::uint16_t* samples, int width) {
    const auto step = [](const std::uint8_t* from, std::uint16_t* to) {
        hn::StoreU(Codec::unpack(hn::LoadU(kBytes, from)), kWords, to);
    };
    forEachStep(
        Codec::kFormat, width, [=](std::int64_t x, std::int64_t offset) { step(line + offset, samples + x); },
        [=](std::int64_t x, std::int64_t offset, std::int64_t sampleCount, std::int64_t byteCount) {
            std::uint8_t from[kVectorBytes] = {};
            std::uint16_t to[kStepSamples];
            std::copy_n(line + offset, byteCount, from);
            step(from, to);
            std::copy_n(to, sampleCount, samples + x);
        });
}

// A whole step stores 16 bytes; the next one overwrites those that were too many.
template <typename Codec>
void packWith(Codec /*codec*/, const std::uint16_t* samples, std::uint8_t* line, int width) {
    const auto step = [](const std::uint16_t* from, std::uint8_t* to) {
        hn::StoreU(Codec::pack(hn::LoadU(kWords, from)), kBytes, to);
    };
    forEachStep(
        Codec::kFormat, width, [=](std::int64_t x, std::int64_t offset) { step(samples + x, line + offset); },
        [=](std::int64_t x, std::int64_t offset, std::int64_t sampleCount, std::int64_t byteCount) {
            std::uint16_t from[kStepSamples] = {};
            std::uint8_t to[kVectorBytes];
            std::copy_n(samples + x, sampleCount, from);
            step(from, to);
            std::copy_n(to, byteCount, line + offset);
        });
}

template <typename Action>
void withCodec(LineFormat format, Action action) {
    switch (format) {
    case LineFormat::kRaw10:
        return action(Raw10());
    case LineFormat::kMtk:
        return action(BitStream<LineFormat::kMtk>());
    case LineFormat::kPack12:
        return action(BitStream<LineFormat::kPack12>());
    }
}

}  // namespace

void unpackLine(LineFormat format, const std::uint8_t* line, std::span<std::uint16_t> samples) {
    withCodec(format, [&](auto codec) { unpackWith(codec, line, samples.data(), std::ssize(samples)); });
}

void packLine(LineFormat format, std::span<const std::uint16_t> samples, std::uint8_t* line) {
    withCodec(format, [&](auto codec) { packWith(codec, samples.data(), line, std::ssize(samples)); });
}

}  // namespace quarnix
