// What a bounds query asks of the buffers whose reads are clamped. The interface promises callers an answer
// that is one block wider, on every side, than what the stages come to read.
#pragma once

#include "pipeline/generator/input.h"

namespace quarnix::pipeline {

// Reads of the first and the last position of that wider region, by a RawReader or a UnitDither.
template <typename Reader>
Expr widerCorners(Reader reader) {
    reader.region = reader.region.grownBy(1);
    return reader.read(reader.region.first(), {0, 0}) + reader.read(reader.region.last(), {3, 3});
}

// Equals `value`. Bounds inference counts the reads, and code generation then drops them.
inline Expr alsoRequiring(const Expr& reads, const Expr& value) {
    using Internal::Call;
    return Call::make(value.type(), Call::return_second, {reads, value}, Call::PureIntrinsic);
}

}  // namespace quarnix::pipeline
