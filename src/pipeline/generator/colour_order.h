// The two colour orders have the same green groups, and exchange red and blue.
#pragma once

#include "pipeline/generator/planes.h"

namespace quarnix::pipeline {

// Something that red and blue each have one of, by the group of a block that has the colour.
template <typename T>
struct Chroma {
    T upperRight;
    T lowerLeft;

    // In the input and in the output alike, the colour of the upper-right group is the one in row 0.
    const T& ofGroup(int group) const { return group == 1 ? upperRight : lowerLeft; }
    const T& ofOutput(Offset at) const { return at.dy % 2 == 0 ? upperRight : lowerLeft; }
};

template <typename T>
Chroma<T> inOrder(int order, const T& red, const T& blue) {
    return order == 0 ? Chroma<T>{red, blue} : Chroma<T>{blue, red};
}

// The column and row of a block at which a unit with red in its upper-right group starts.
constexpr int unitOrigin(int order) {
    return order == 0 ? 0 : 2;
}

}  // namespace quarnix::pipeline
