// What a bounds query asks of the buffers whose reads are clamped. The interface promises callers an answer
// that is one block wider, on every side, than what the stages come to read.
#pragma once

#include "pipeline/generator/dither.h"

namespace quarnix::pipeline {

// Each footprintOf() reads the ends of that wider range. No index may depend on a value that was read, or
// the answer would have to read it too.

inline Expr footprintOf(const RawReader& reader) {
    const Region wider = reader.region.grownBy(1);
    const Span columns = padded(wider.columns);
    const Span rows = padded(wider.rows);
    const auto read = [&input = reader.input](const Expr& x, const Expr& y) {
        return i32(input(clampInto(x, spanOf(input, 0)), clampInto(y, spanOf(input, 1))));
    };
    return read(columns.first, rows.first) + read(columns.last, rows.last);
}

inline Expr footprintOf(UnitDither dither) {
    dither.region = dither.region.grownBy(1);
    const auto readEnds = [](const ImageParam& table, const Span& span) {
        return i32(table(clampInto(span.first, spanOf(table)))) + table(clampInto(span.last, spanOf(table)));
    };
    return readEnds(dither.seeds, dither.bands()) + readEnds(dither.states, dither.indices());
}

// Equals `value`. Bounds inference counts the reads, and code generation then drops them.
inline Expr alsoRequiring(const Expr& reads, const Expr& value) {
    using Internal::Call;
    return Call::make(value.type(), Call::return_second, {reads, value}, Call::PureIntrinsic);
}

}  // namespace quarnix::pipeline
