/*
 * Copies the defect pages into a second buffer and swaps the bytes of each pair if the first two
 * show the marker reversed; unusable input leaves zeros.
 */
#include "calib/page_copy.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>

#include "calib/defect_pages.h"

namespace quarnix {
namespace {

constexpr int kCountByte = offsetof(Encoded_OTP, count);

}  // namespace

void copyDefectPages(const std::uint8_t* pages, std::uint8_t* copy, int size) {
    if (copy == nullptr || size < 1) {
        return;
    }
    if (pages == nullptr || size <= kCountByte) {
        std::fill_n(copy, size, 0);
        return;
    }
    const bool inOrder = kPageMarker == std::array{pages[0], pages[1]};
    const bool swapped = kPageMarker == std::array{pages[1], pages[0]};
    if (!inOrder && !swapped) {
        std::fill_n(copy, size, 0);
        std::puts("Sensor xtc data is in error!");
        return;
    }

    std::memmove(copy, pages, size);
    // An odd last byte has no partner and stays in place: with size 5, only bytes 0 to 3 are
    // swapped.
    for (int i = 0; swapped && i < size - 1; i += 2) {
        std::swap(copy[i], copy[i + 1]);
    }
    if (copy[kCountByte] > kRecordsPerPage) {
        copy[kCountByte] = 0;
    }
}

}  // namespace quarnix
