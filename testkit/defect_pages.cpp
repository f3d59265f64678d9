/*
 * Encodes lists of defective pixels as 64-byte pages. Each defect is first reduced to records, one
 * for each 2x2 group it touches, then filled up to an entry of 1, 2 or 4 records and collected by
 * entry size. The pages of each size are cut from its collection at the end, singles first, then
 * pairs and quads.
 */
#include "testkit/defect_pages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <span>
#include <stdexcept>

namespace quarnix::testkit {
namespace {

constexpr std::size_t kPageBytes = 64;
// Six blocks of 9 bytes after the 3 leading ones fill 57 bytes and leave the last free for the
// type. As 12 is a multiple of 1, 2 and 4, no entry is split between pages.
constexpr std::size_t kRecordsPerPage = 12;

// A page of type t has 2^t records to an entry.
enum PageType : std::uint8_t { kSingles, kPairs, kQuads, kPageTypes };

// A 2x2 group and its defective pixels, from bit 3 for the first to bit 0 for the last.
struct Record {
    Pixel group;
    int flags;
};

// Pages count from the corner at which colour order 0 begins.
std::vector<Record> recordsOf(const Defect& defect, int width, int height, int order) {
    // Pixels of one group merge into one record, whatever their order, and a repeated pixel just
    // sets its bit again.
    std::map<Pixel, int> flagsOfGroup;
    for (const Pixel pixel : defect) {
        const int y = (order & 2) != 0 ? height - 1 - pixel.y : pixel.y;
        const int x = (order & 1) != 0 ? width - 1 - pixel.x : pixel.x;
        // The pixel is flipped before it is assigned to a group. Row 5, column 8 then belongs to
        // the group (4, 8) and sets 8 >> 2 = 2.
        flagsOfGroup[{y & ~1, x & ~1}] |= 8 >> ((y & 1) * 2 + (x & 1));
    }
    std::vector<Record> records;
    records.reserve(flagsOfGroup.size());
    for (const auto& [group, flags] : flagsOfGroup) {
        records.push_back({group, flags});
    }
    return records;
}

std::array<std::uint8_t, kPageBytes> pageOf(std::span<const Record> records, PageType type) {
    std::array<std::uint8_t, kPageBytes> page = {0xFF, 0x00,
                                                 static_cast<std::uint8_t>(records.size() >> type)};
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& [group, flags] = records[i];
        // Two records share 9 bytes: four for each position and a last one for both flags. Record
        // 3 has its position in the bytes 16 to 19 and its flags in the low half of byte 20.
        const std::size_t block = 3 + 9 * (i / 2);
        for (int digit = 0; digit < 4; ++digit) {
            const int shift = 12 - 4 * digit;
            // Each byte takes one hex digit of x and one of y, highest first: x = 0x0123 and y =
            // 0x0045 give 00, 10, 24, 35. Only 16 bits of a coordinate are kept.
            page[block + 4 * (i % 2) + digit] = (group.x >> shift & 15) << 4 | (group.y >> shift & 15);
        }
        page[block + 8] |= i % 2 == 0 ? flags << 4 : flags;
    }
    page.back() = type;
    return page;
}

}  // namespace

Defect rectangle(int y, int x, int height, int width) {
    Defect pixels;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            pixels.push_back({row, column});
        }
    }
    return pixels;
}

std::vector<std::uint8_t> defectPages(const std::vector<Defect>& singles, const std::vector<Defect>& clusters,
                                      int width, int height, int order) {
    std::array<std::vector<Record>, kPageTypes> recordsOfType;
    const auto addEntry = [&](std::vector<Record> records, PageType type) {
        const std::size_t length = std::size_t{1} << type;
        if (records.size() > length) {
            throw std::invalid_argument("a defect has more 2x2 groups than its entry has records");
        }
        // The added records have no flags set, so they fill the entry without naming a defective
        // pixel.
        records.resize(length);
        recordsOfType[type].insert(recordsOfType[type].end(), records.begin(), records.end());
    };
    for (const Defect& single : singles) {
        addEntry(recordsOf(single, width, height, order), kSingles);
    }
    for (const Defect& cluster : clusters) {
        const std::vector<Record> records = recordsOf(cluster, width, height, order);
        // A cluster within a single group still takes a pair, and one of more than four groups
        // makes addEntry() throw.
        addEntry(records, records.size() <= 2 ? kPairs : kQuads);
    }

    std::vector<std::uint8_t> pages;
    for (const PageType type : {kSingles, kPairs, kQuads}) {
        for (std::span<const Record> rest = recordsOfType[type]; !rest.empty();) {
            // Only the last page of a type can be short; its unused bytes stay 0, and the count in
            // its third byte tells where the entries end.
            const std::size_t count = std::min(rest.size(), kRecordsPerPage);
            const auto page = pageOf(rest.first(count), type);
            pages.insert(pages.end(), page.begin(), page.end());
            rest = rest.subspan(count);
        }
    }
    return pages;
}

}  // namespace quarnix::testkit
