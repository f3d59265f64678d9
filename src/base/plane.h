// Non-owning views of two-dimensional sample arrays. Indices are (row, column); debug builds check them.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <span>
#include <type_traits>

namespace quarnix {

// How far a neighbourhood may be indexed from its centre, inclusive.
struct Reach {
    int up = INT_MAX;
    int down = INT_MAX;
    int left = INT_MAX;
    int right = INT_MAX;
};

// The samples around one position, indexed by their offset from it.
template <typename T>
class Neighbourhood {
public:
    constexpr Neighbourhood(T* centre, std::ptrdiff_t stride, Reach reach = {})
        : centre_(centre), stride_(stride), reach_(reach) {}

    constexpr operator Neighbourhood<const T>() const { return {centre_, stride_, reach_}; }

    constexpr T& operator()(int dy, int dx) const {
        assert(-dy <= reach_.up && dy <= reach_.down && -dx <= reach_.left && dx <= reach_.right);
        return centre_[dy * stride_ + dx];
    }

    constexpr std::ptrdiff_t stride() const { return stride_; }

private:
    T* centre_;
    std::ptrdiff_t stride_;
    Reach reach_;
};

template <typename T>
class Plane {
public:
    constexpr Plane(T* data, int width, int height) : Plane(data, width, height, width) {}
    constexpr Plane(T* data, int width, int height, std::ptrdiff_t stride)
        : data_(data), width_(width), height_(height), stride_(stride) {}

    constexpr operator Plane<const T>() const { return {data_, width_, height_, stride_}; }

    constexpr T* data() const { return data_; }
    constexpr int width() const { return width_; }
    constexpr int height() const { return height_; }
    constexpr std::ptrdiff_t stride() const { return stride_; }

    constexpr bool contains(int y, int x) const { return 0 <= y && y < height_ && 0 <= x && x < width_; }

    constexpr T& operator()(int y, int x) const {
        assert(contains(y, x));
        return data_[y * stride_ + x];
    }

    constexpr std::span<T> row(int y) const {
        assert(0 <= y && y < height_ && width_ >= 0);
        return {data_ + y * stride_, static_cast<std::size_t>(width_)};
    }

    constexpr Neighbourhood<T> around(int y, int x) const {
        return {&(*this)(y, x), stride_, {y, height_ - 1 - y, x, width_ - 1 - x}};
    }

    // The width x height rectangle whose first sample is (y, x).
    constexpr Plane window(int y, int x, int width, int height) const {
        assert(0 <= y && y + height <= height_ && 0 <= x && x + width <= width_);
        return {data_ + y * stride_ + x, width, height, stride_};
    }

    // What is left without `margin` samples on every side.
    constexpr Plane interior(int margin) const {
        return window(margin, margin, width_ - 2 * margin, height_ - 2 * margin);
    }

private:
    T* data_;
    int width_;
    int height_;
    std::ptrdiff_t stride_;
};

// Copies all of `from` to the top-left corner of `to`. The two must not overlap.
template <typename T>
void copyPlane(Plane<const std::type_identity_t<T>> from, Plane<T> to) {
    assert(from.width() <= to.width() && from.height() <= to.height());
    for (int y = 0; y < from.height() && from.width() > 0; ++y) {
        std::copy_n(from.row(y).data(), from.width(), to.row(y).data());
    }
}

}  // namespace quarnix
