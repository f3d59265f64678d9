#include "calib/page_copy.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace quarnix {
namespace {

constexpr int kCountByte = 2;
constexpr int kMaxCount = 12;

}  // namespace

void copyDefectPages(const std::uint8_t* pages, std::uint8_t* copy, int size) {
    if (copy == nullptr || size < 1) {
        return;
    }
    if (pages == nullptr || size <= kCountByte) {
        std::fill_n(copy, size, 0);
        return;
    }
    const bool inOrder = pages[0] == 0xFF && pages[1] == 0x00;
    const bool swapped = pages[0] == 0x00 && pages[1] == 0xFF;
    if (!inOrder && !swapped) {
        std::fill_n(copy, size, 0);
        std::puts("Sensor xtc data is in error!");
        return;
    }

    std::memmove(copy, pages, size);
    for (int i = 0; swapped && i < size - 1; i += 2) {
        std::swap(copy[i], copy[i + 1]);
    }
    if (copy[kCountByte] > kMaxCount) {
        copy[kCountByte] = 0;
    }
}

}  // namespace quarnix
