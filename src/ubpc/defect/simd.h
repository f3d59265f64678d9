// The 128-bit vectors in which the defect phase works.
#pragma once

#include <hwy/highway.h>

#include <cstdint>

#include "ubpc/patch.h"

namespace quarnix {

namespace hn = hwy::HWY_NAMESPACE;

constexpr hn::Full128<std::uint8_t> kU8;
constexpr hn::Full128<std::int8_t> kI8;
constexpr hn::Full128<std::uint16_t> kU16;
constexpr hn::Full128<std::int16_t> kI16;
constexpr hn::Full128<std::uint32_t> kU32;
constexpr hn::Full128<std::int32_t> kI32;

// One row of a patch fills a vector.
using PatchRow = hn::Vec128<std::int16_t>;

inline PatchRow loadRow(const std::int16_t* patch, int row) {
    return hn::LoadU(kI16, patch + patchIndex(row, 0));
}

inline void storeRow(PatchRow values, std::int16_t* patch, int row) {
    hn::StoreU(values, kI16, patch + patchIndex(row, 0));
}

}  // namespace quarnix
