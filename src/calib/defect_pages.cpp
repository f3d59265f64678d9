/*
 * Turns a 64-byte defect page into lists of pixel positions, one for each entry. OTPDecode unpacks
 * the records and maps them to read-out coordinates, with offsets and mirroring applied.
 * Adjust_OTP_data then drops entries too near the frame's edge and clusters that spread too far,
 * and moves the rest into frame coordinates. It must run just once after a decode, because a
 * second run would subtract the frame's start again. A page that fails its checks decodes to no
 * entries.
 */
#include "calib/defect_pages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "base/fixed_point.h"

using quarnix::Encoded_OTP;
using quarnix::kRecordsPerPage;
using quarnix::StaticCorrector;
using quarnix::wrap32;

namespace {

using Position = StaticCorrector::Position;
using Entry = std::vector<Position>;

constexpr std::array<int, 3> kRecordsPerEntry = {1, 2, 4};  // by page type

// One 2x2 group.
struct Record {
    Position reference;
    unsigned flags;
};

// The pixel that each flag stands for, in steps from the reference pixel.
struct FlaggedPixel {
    unsigned flag;
    int right;
    int down;
};
// Flags 9, which is 8 + 1, name the reference pixel and the one diagonally below it to the right.
constexpr std::array<FlaggedPixel, 4> kFlaggedPixels = {{{8, 0, 0}, {4, 1, 0}, {2, 0, 1}, {1, 1, 1}}};

// Leads from the coordinates of a page to those of the read-out, across or down.
struct ReadOutAxis {
    std::int64_t origin;
    std::int64_t size;
    bool reversed;

    // With origin 10 and size 100, coordinate 12 becomes 2, or 97 when reversed. The sums are
    // 64-bit so that they cannot overflow before the wrap.
    std::int32_t operator()(std::int64_t coordinate) const {
        return wrap32(reversed ? size - 1 - (coordinate - origin) : coordinate - origin);
    }
};

struct ReadOut {
    ReadOutAxis x;
    ReadOutAxis y;
};

Position unpack(const Encoded_OTP::PackedPosition& packed) {
    Position position{};
    // Each byte adds one digit to both numbers: the bytes 12 34 56 78 in hexadecimal give x = 1357
    // and y = 2468.
    for (const std::uint8_t byte : packed) {
        position = {position.x << 4 | byte >> 4, position.y << 4 | (byte & 15)};
    }
    return position;
}

int acceptedCount(const Encoded_OTP& page) {
    // The type is checked before it serves as an index. Three entries of four records just fill a
    // page; a count of four would need 16 records, so that page counts as empty.
    const bool wellFormed = page.marker == quarnix::kPageMarker && page.type < kRecordsPerEntry.size() &&
                            page.count * kRecordsPerEntry[page.type] <= kRecordsPerPage;
    return wellFormed ? page.count : 0;
}

std::array<Record, kRecordsPerPage> recordsOf(const Encoded_OTP& page) {
    std::array<Record, kRecordsPerPage> records{};
    auto record = records.begin();
    for (const Encoded_OTP::RecordBlock& block : page.blocks) {
        const unsigned flags = block.flags;
        *record++ = {unpack(block.positions[0]), flags >> 4};
        *record++ = {unpack(block.positions[1]), flags & 15};
    }
    return records;
}

// An unknown colour order reverses nothing.
ReadOut readOutOf(const StaticCorrector& corrector, Position base) {
    const auto& regs = corrector.regs;
    // With cropping on, positions are reversed within the original size and not the frame's,
    // because the crop is only taken off later, through frameOf.
    const bool cropped = regs.crop_enable != 0;
    return {{.origin = std::int64_t{regs.otp_offset_x} + base.x,
             .size = cropped ? regs.orgWidth : corrector.image.iWidth,
             .reversed = regs.pix_order == 1 || regs.pix_order == 3},
            {.origin = std::int64_t{regs.otp_offset_y} + base.y,
             .size = cropped ? regs.orgHeight : corrector.image.iHeight,
             .reversed = regs.pix_order == 2 || regs.pix_order == 3}};
}

Entry pixelsOf(std::span<const Record> records, const ReadOut& readOut) {
    Entry pixels;
    pixels.reserve(records.size() * kFlaggedPixels.size());
    for (const auto& [reference, flags] : records) {
        for (const auto& [flag, right, down] : kFlaggedPixels) {
            if ((flags & flag) != 0) {
                // The step is added before the axis is applied, so a mirrored read-out puts the
                // right-hand pixel on the left.
                pixels.push_back({readOut.x(reference.x + right), readOut.y(reference.y + down)});
            }
        }
    }
    return pixels;
}

// The frame's place on the sensor, across or down.
struct FrameAxis {
    std::int64_t start;
    std::int64_t size;

    bool holds(std::int64_t coordinate, int border) const {
        // With start 0, size 100 and border 9, the coordinates 9 to 90 are held.
        return start + border <= coordinate && coordinate < start + size - border;
    }
};

struct Frame {
    FrameAxis x;
    FrameAxis y;

    bool holds(Position position, int border) const {
        return x.holds(position.x, border) && y.holds(position.y, border);
    }

    Position fromSensor(Position position) const {
        return {wrap32(position.x - x.start), wrap32(position.y - y.start)};
    }
};

Frame frameOf(const StaticCorrector& corrector) {
    const auto& regs = corrector.regs;
    const bool cropped = regs.crop_enable != 0;
    return {{cropped ? regs.startX : 0, corrector.image.iWidth},
            {cropped ? regs.startY : 0, corrector.image.iHeight}};
}

// Rows and columns along the frame's edges in which no single defect, and no cluster's centre, is kept.
constexpr int kSingleBorder = 9;
// A cluster's window reaches 7 cells before its centre and 8 after, so a centre this far from the
// edges keeps all of it inside the frame.
constexpr int kClusterBorder = 11;

constexpr int kLargestClusterExtent = 15;

// A cluster's first and last coordinate, across or down.
struct Extent {
    std::int64_t first;
    std::int64_t last;

    // Pixels from 10 to 15 give 26 / 2 = 13, which the last two steps round down to the even 12.
    std::int32_t evenCentre() const { return wrap32((first + last + 1) / 2 / 2 * 2); }
    bool isCompact() const { return last - first <= kLargestClusterExtent; }
};

Extent extentOf(const Entry& pixels, std::int32_t Position::*coordinate) {
    // minmax needs at least one element. The extent returned here counts as compact and has its
    // centre at 32766, so an empty cluster is dropped unless the frame reaches that far.
    if (pixels.empty()) {
        return {65535, -1};
    }
    const auto [first, last] = std::ranges::minmax(pixels, {}, coordinate);
    return {first.*coordinate, last.*coordinate};
}

Position centreOf(const Entry& cluster) {
    return {extentOf(cluster, &Position::x).evenCentre(), extentOf(cluster, &Position::y).evenCentre()};
}

bool isUsableCluster(const Entry& cluster, const Frame& frame) {
    return extentOf(cluster, &Position::x).isCompact() && extentOf(cluster, &Position::y).isCompact() &&
           frame.holds(centreOf(cluster), kClusterBorder);
}

bool isUsableSingle(const Entry& defect, const Frame& frame) {
    return std::ranges::all_of(defect, [&](Position pixel) { return frame.holds(pixel, kSingleBorder); });
}

void moveIntoFrame(std::vector<Entry>& entries, const Frame& frame) {
    for (Entry& entry : entries) {
        for (Position& pixel : entry) {
            pixel = frame.fromSensor(pixel);
        }
    }
}

}  // namespace

void StaticCorrector::OTPDecode(std::uint8_t* page, Decoded_OTP* out) {
    Encoded_OTP encoded;
    std::memcpy(&encoded, page, sizeof encoded);

    if (regs.pix_order < 0 || regs.pix_order > 3) {
        // Once for every block of records, whether it is in use or not.
        for (std::size_t block = 0; block < encoded.blocks.size(); ++block) {
            std::printf("[%s] Bayer order Error!\n", "OTPDecode");
        }
    }

    const Position base = regs.otp_base_enable != 0 ? unpack(encoded.base) : Position{};
    out->otp_count = acceptedCount(encoded);
    out->otp_base_x = base.x;
    out->otp_base_y = base.y;
    out->otp_page_type = encoded.type;

    const ReadOut readOut = readOutOf(*this, base);
    const auto records = recordsOf(encoded);
    // Entries are appended, so `out` has to come in without any.
    out->otp_entries.reserve(out->otp_count);
    for (int entry = 0; entry < out->otp_count; ++entry) {
        // The type is a valid index here, since the loop only runs for an accepted page.
        const std::size_t length = kRecordsPerEntry[encoded.type];
        out->otp_entries.push_back(pixelsOf(std::span(records).subspan(entry * length, length), readOut));
    }
}

void StaticCorrector::Adjust_OTP_data(Decoded_OTP* otp) {
    const Frame frame = frameOf(*this);
    std::vector<Entry>& entries = otp->otp_entries;
    if (quarnix::kindOfPage(otp->otp_page_type) == quarnix::PageKind::kClusters) {
        // Dropping comes first so that entry i and centre i stay a pair, which the cluster repair
        // relies on.
        std::erase_if(entries, [&](const Entry& cluster) { return !isUsableCluster(cluster, frame); });
        // Centres are even on the sensor, wherever the frame starts.
        for (const Entry& cluster : entries) {
            otp->otp_centres.push_back(frame.fromSensor(centreOf(cluster)));
        }
        // The centres are worked out from sensor positions, so the entries move only now. With a
        // frame start of 5, centre 12 has become 7.
        moveIntoFrame(entries, frame);
    } else if (otp->otp_page_type == OTP_PAGE_SINGLE) {
        std::erase_if(entries, [&](const Entry& defect) { return !isUsableSingle(defect, frame); });
        moveIntoFrame(entries, frame);
    }
    otp->otp_count = static_cast<std::int32_t>(entries.size());
}

int StaticCorrector::Get_OTP_page_type(std::uint8_t* page) {
    return page[offsetof(Encoded_OTP, type)];
}
