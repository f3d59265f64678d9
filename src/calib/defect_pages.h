// The sensor's defect pages. Each holds twelve records, which name the defective pixels of a 2x2 group.
#pragma once

#include <array>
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
constexpr int kRecordsPerPage = 12;
constexpr std::array<std::uint8_t, 2> kPageMarker = {0xFF, 0x00};

struct Encoded_OTP {
    // Four hexadecimal digits of x in the high nibbles and of y in the low ones, most significant first.
    using PackedPosition = std::array<std::uint8_t, 4>;

    struct RecordBlock {
        std::array<PackedPosition, 2> positions;
        std::uint8_t flags;  // the first record's in the high nibble
    };

    std::array<std::uint8_t, 2> marker;
    std::uint8_t count;  // of entries
    std::array<RecordBlock, kRecordsPerPage / 2> blocks;
    std::array<std::uint8_t, 2> unused;
    PackedPosition base;
    std::uint8_t type;  // an OtpPageType
};

static_assert(offsetof(Encoded_OTP, count) == 2);
static_assert(offsetof(Encoded_OTP, blocks) == 3);
static_assert(offsetof(Encoded_OTP, base) == 59);
static_assert(offsetof(Encoded_OTP, type) == 63);
static_assert(sizeof(Encoded_OTP) == kDefectPageBytes);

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
