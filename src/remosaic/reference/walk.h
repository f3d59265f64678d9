// How the reference stages move over the converter's padded planes.
#pragma once

#include <algorithm>
#include <cstdint>

#include "base/fixed_point.h"
#include "base/plane.h"
#include "pipeline/window.h"
#include "remosaic/converter.h"
#include "remosaic/dither.h"

namespace quarnix::reference {

using Converter = QRX_Bayer_Converter_v13kq8_core_opt;
using Window = Neighbourhood<const std::int16_t>;

// Units start at (m_col_start, m_row_start), which gives them the same layout in every colour order.
constexpr int kRedGroup = 1;
constexpr int kBlueGroup = 2;

template <typename T>
Plane<T> paddedPlane(const Converter& converter, T* data) {
    return {data, converter.m_pad_width, converter.m_pad_height};
}

template <typename T>
T& valueAt(const Neighbourhood<T>& window, Offset at) {
    return window(at.dy, at.dx);
}

template <typename T>
int sumOf(const Neighbourhood<T>& window, const Offsets& offsets) {
    int sum = 0;
    for (const Offset at : offsets) {
        sum += valueAt(window, at);
    }
    return sum;
}

inline int weightedSum(const Window& window, const Taps& taps) {
    int sum = 0;
    for (const Tap& tap : taps) {
        sum += tap.weight * valueAt(window, tap.at);
    }
    return sum;
}

// The 4x4 squares that a stage visits.
struct Walk {
    int border;  // samples left out on every side, beyond the unit origin
    int reach;   // how far the stage reads to the right of a square and below it
};

// The reach cuts a walk short only in a plane whose size is no multiple of 4.
constexpr bool visits(Walk walk, int position, int origin, int size) {
    return position < size - origin - walk.border && position + 3 + walk.reach < size;
}

// Calls visit(y, x) with the top-left corner of each square.
template <typename Visit>
void forEachSquare(const Converter& converter, Walk walk, Visit visit) {
    const int top = converter.m_row_start;
    const int left = converter.m_col_start;
    for (int y = top + walk.border; visits(walk, y, top, converter.m_pad_height); y += 4) {
        for (int x = left + walk.border; visits(walk, x, left, converter.m_pad_width); x += 4) {
            visit(y, x);
        }
    }
}

// Whether the output is red or blue at a position, as opposed to green.
inline bool isColourSite(const Converter& converter, int y, int x) {
    return ((x + y) % 2 != 0) == (converter.m_diag_phase == 0);
}

// The dither of the band of four rows that holds row y: a register state for every column.
class DitherRun {
public:
    DitherRun(DitherStream stream, int y)
        : start_(lfsrPositionOf(bandStartState(stream, y / Converter::kBandRows))) {}

    // Column -1 has the band's start state.
    int operator[](int x) const { return lfsrStateAt(std::int64_t{start_} + 1 + x); }

private:
    int start_;
};

// Where a register that ran along every band of the walk would stand afterwards.
inline int stateAfterWalk(const Converter& converter, Walk walk, DitherStream stream) {
    const int top = converter.m_row_start;
    int state = originOf(stream);
    for (int y = top + walk.border; visits(walk, y, top, converter.m_pad_height); y += 4) {
        state = DitherRun(stream, y)[std::max(converter.m_pad_width, 0) - 1];
    }
    return state;
}

// value * factor / 1024 with a dithered rounding, in 32 bits that wrap.
constexpr int scaleDithered(int value, int factor, int dither) {
    return wrappingAdd(wrappingMul(value, factor), dither) >> 10;
}

}  // namespace quarnix::reference
