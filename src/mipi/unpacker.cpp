/*
 * Turns a packed or plain 16-bit frame into a plane of 16-bit samples with a margin on every side.
 * Run picks a method by input_pack_type, and that method gives unpackFrame the worker for its
 * format. The workers share readPart, which walks the rows of one of sixteen parts, and differ in
 * the source pitch and in how a line is read. Once the image is in place, unpackFrame fills the
 * margins around it.
 */
#include "mipi/unpacker.h"

#include <cstring>

#include "base/parallel.h"
#include "mipi/line_format.h"
#include "quarnix/records.h"

using namespace quarnix;

namespace {

constexpr int kParts = 16;

using Job = CMIPI_UNPACK_THREAD_ARG;

// The margin counts twice in each dimension: a 100 x 50 image with margin 8 needs a destination of
// 116 x 66 samples.
Plane<std::uint16_t> paddedPlane(const Job& job) {
    return {job.destination, job.width + 2 * job.margin, job.height + 2 * job.margin};
}

// Calls readLine(line, samples) for each row of the job's part.
template <typename ReadLine>
void readPart(const Job& job, std::int64_t pitch, ReadLine readLine) {
    const Plane image = paddedPlane(job).interior(job.margin);
    const RowRange rows = rowsOfPart(job.height, kParts, job.part);
    for (int y = rows.begin; y < rows.end; ++y) {
        // Row y counts from the top of the image on both sides: the source has no margin, and the
        // interior plane already skips the destination's. The 64-bit pitch keeps the byte offset
        // from overflowing an int.
        readLine(static_cast<const std::uint8_t*>(job.source) + y * pitch, image.row(y));
    }
}

void* unpackPart(LineFormat format, void* argument) {
    const Job& job = *static_cast<Job*>(argument);
    readPart(
        job, linePitch(format, job.width, job.owner->pad_modulo),
        [format](const std::uint8_t* line, std::span<std::uint16_t> row) { unpackLine(format, line, row); });
    return nullptr;
}

int unpackFrame(const CMIPI_UNPACK_V0P1& unpacker, void* (*worker)(void*), const void* src,
                std::uint16_t* dst, int width, int height) {
    // An empty frame counts as success and leaves the destination untouched, margins included.
    if (width < 1 || height < 1) {
        return 1;
    }
    const Job frame{&unpacker, 0, src, dst, width, height, unpacker.margin};
    runParts(kParts, [&](int part) {
        // Each part changes its own copy, so the shared frame stays constant while parts run and
        // still describes the plane afterwards.
        Job job = frame;
        job.part = part;
        worker(&job);
    });
    // The margins mirror image samples, so this has to follow the parts: a margin may need rows
    // that several of them wrote.
    if (unpacker.pad_fill_enable != 0) {
        mirrorMargins(paddedPlane(frame), frame.margin, unpacker.pad_mirror_shift);
    }
    return 1;
}

}  // namespace

void* RunHW_threadworker_unpack(void* argument) {
    return unpackPart(LineFormat::kRaw10, argument);
}

void* RunHW_threadworker_pack12(void* argument) {
    return unpackPart(LineFormat::kPack12, argument);
}

void* RunHW_threadworker_mtk(void* argument) {
    return unpackPart(LineFormat::kMtk, argument);
}

void* RunHW_threadworker_norm(void* argument) {
    const Job& job = *static_cast<Job*>(argument);
    // Plain samples lie without line padding, so pad_modulo plays no role here: at width 100 the
    // lines start 200 bytes apart. Widening before the doubling avoids int overflow.
    readPart(job, 2 * std::int64_t{job.width}, [](const std::uint8_t* line, std::span<std::uint16_t> row) {
        std::memcpy(row.data(), line, row.size_bytes());
    });
    return nullptr;
}

CMIPI_UNPACK_V0P1::CMIPI_UNPACK_V0P1() = default;
CMIPI_UNPACK_V0P1::~CMIPI_UNPACK_V0P1() = default;

int CMIPI_UNPACK_V0P1::Run(void* src, std::uint16_t* dst, std::uint16_t* unused, int width, int height) {
    switch (input_pack_type) {
    case PACK_TYPE_RAW10:
        return Run_mipi_unpack(static_cast<std::uint8_t*>(src), dst, unused, width, height);
    case PACK_TYPE_PACK12:
        return Run_pack12_unpack(static_cast<std::uint8_t*>(src), dst, unused, width, height);
    case PACK_TYPE_MTK:
        return Run_mtk_unpack(static_cast<std::uint8_t*>(src), dst, unused, width, height);
    // Any other value is read as plain 16-bit samples; there is no error for an unknown type.
    default:
        return Run_norm(static_cast<std::uint16_t*>(src), dst, unused, width, height);
    }
}

int CMIPI_UNPACK_V0P1::Run_mipi_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* /*unused*/,
                                       int width, int height) {
    return unpackFrame(*this, RunHW_threadworker_unpack, src, dst, width, height);
}

int CMIPI_UNPACK_V0P1::Run_pack12_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* /*unused*/,
                                         int width, int height) {
    return unpackFrame(*this, RunHW_threadworker_pack12, src, dst, width, height);
}

int CMIPI_UNPACK_V0P1::Run_mtk_unpack(std::uint8_t* src, std::uint16_t* dst, std::uint16_t* /*unused*/,
                                      int width, int height) {
    return unpackFrame(*this, RunHW_threadworker_mtk, src, dst, width, height);
}

int CMIPI_UNPACK_V0P1::Run_norm(std::uint16_t* src, std::uint16_t* dst, std::uint16_t* /*unused*/, int width,
                                int height) {
    return unpackFrame(*this, RunHW_threadworker_norm, src, dst, width, height);
}
