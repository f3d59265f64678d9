// The sensor's defect pages. Each lists up to twelve records, which name a 2x2 group and its defective
// pixels.
//
//     bytes 0-1     the marker FF 00
//     byte 2        the number of entries
//     bytes 3-56    six blocks of nine bytes: the positions of two records, then a nibble of flags for each
//     bytes 59-62   the page's base offset
//     byte 63       the page type, which says how many records make an entry
//
// A position takes four bytes, x in their high nibbles and y in their low ones, most significant first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "calib/static_corrector.h"

enum OtpPageType : std::int32_t {
    OTP_PAGE_SINGLE = 0,  // single defects, of one record each
    OTP_PAGE_PAIR = 1,    // clusters of two records
    OTP_PAGE_QUAD = 2,    // clusters of four records
};

namespace quarnix {

using StaticCorrector = CSW_UBPC_QUARN_STATIC_V1P0C;

constexpr int kDefectPageBytes = 64;

enum class PageKind { kClusters, kOthers };

constexpr PageKind kindOfPage(int type) {
    return type == OTP_PAGE_PAIR || type == OTP_PAGE_QUAD ? PageKind::kClusters : PageKind::kOthers;
}

// Calls visit(page) for every whole page of one kind, in order, decoded and in frame coordinates.
template <typename Visit>
void forEachPage(StaticCorrector& corrector, std::uint8_t* pages, PageKind kind, Visit visit) {
    const int count = pages != nullptr ? corrector.regs.otp_size / kDefectPageBytes : 0;
    for (std::ptrdiff_t index = 0; index < count; ++index) {
        std::uint8_t* encoded = pages + index * kDefectPageBytes;
        if (kindOfPage(corrector.Get_OTP_page_type(encoded)) == kind) {
            StaticCorrector::Decoded_OTP page;
            corrector.OTPDecode(encoded, &page);
            corrector.Adjust_OTP_data(&page);
            visit(page);
        }
    }
}

}  // namespace quarnix
