// Positions in a window of samples, and lists of them. Plain constexpr data, so that the generator and the
// reference stages read the same tables.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

namespace quarnix {

// dx grows to the right and dy downwards.
struct Offset {
    int dx = 0;
    int dy = 0;

    friend constexpr Offset operator+(Offset a, Offset b) { return {a.dx + b.dx, a.dy + b.dy}; }
    friend constexpr Offset operator-(Offset a, Offset b) { return {a.dx - b.dx, a.dy - b.dy}; }
    friend constexpr bool operator==(Offset, Offset) = default;
};

// Stands for weight * sample(at).
struct Tap {
    int weight = 0;
    Offset at;
};

// Stands for weight * |sample(a) - sample(b)|.
struct SamplePair {
    int weight = 0;
    Offset a;
    Offset b;
};

// A list that a constant expression can build and keep.
template <typename T, std::size_t Capacity>
class ShortList {
public:
    using value_type = T;

    constexpr ShortList() = default;
    constexpr ShortList(std::initializer_list<T> items) {
        for (const T& item : items) {
            add(item);
        }
    }

    constexpr void add(const T& item) { items_.at(size_++) = item; }

    constexpr int size() const { return static_cast<int>(size_); }
    constexpr const T* begin() const { return items_.data(); }
    constexpr const T* end() const { return items_.data() + size_; }

    template <typename Map>
    constexpr ShortList mapped(Map map) const {
        ShortList result;
        for (const T& item : *this) {
            result.add(map(item));
        }
        return result;
    }

private:
    std::array<T, Capacity> items_ = {};
    std::size_t size_ = 0;
};

using Offsets = ShortList<Offset, 16>;
using Taps = ShortList<Tap, 8>;
using SamplePairs = ShortList<SamplePair, 44>;

// The pixels of a 2x2 group are numbered 0 to 3 in raster order, and so are the groups of a 4x4 unit.
constexpr Offset pixelInGroup(int pixel) {
    return {pixel & 1, pixel >> 1};
}

constexpr Offset groupInUnit(int group) {
    return {2 * (group & 1), 2 * (group >> 1)};
}

}  // namespace quarnix
