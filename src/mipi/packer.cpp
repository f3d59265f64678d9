/*
 * Packs a frame of 16-bit samples into one of three packed line formats, its rows split into eight
 * parts. Run picks a method by input_type; that method hands packFrame one of the exported
 * workers, which packs a part's rows through packPart. Width, height and padding come from the
 * CMIPI_PACK object, so they must be set before the call and stay unchanged during it.
 */
#include "mipi/packer.h"

#include <cstdio>

#include "base/parallel.h"
#include "base/plane.h"
#include "mipi/line_format.h"

using namespace quarnix;

namespace {

constexpr int kParts = 8;

using Job = CMIPI_PACK_THREAD_ARG;

void* packPart(LineFormat format, void* argument) {
    const Job& job = *static_cast<Job*>(argument);
    if (job.width < 1) {
        return nullptr;
    }
    const Plane image(job.source, job.width, job.height);
    // RAW10 at width 100 takes 125 bytes a line; a pad_modulo of 16 makes the pitch 128, and
    // packLine leaves the last 3 bytes alone.
    const std::int64_t pitch = linePitch(format, job.width, job.owner->pad_modulo);
    const RowRange rows = rowsOfPart(job.height, kParts, job.part);
    for (int y = rows.begin; y < rows.end; ++y) {
        packLine(format, image.row(y), job.destination + y * pitch);
    }
    return nullptr;
}

int packFrame(const CMIPI_PACK& packer, void* (*worker)(void*), const std::uint16_t* src, std::uint8_t* dst) {
    runParts(kParts, [&](int part) {
        Job job{part, src, dst, packer.iWidth, packer.iHeight, &packer};
        worker(&job);
    });
    return 0;
}

}  // namespace

void* RunHW_threadworker_pack(void* argument) {
    return packPart(LineFormat::kRaw10, argument);
}

void* RunHW_threadworker_mtk_pack(void* argument) {
    return packPart(LineFormat::kMtk, argument);
}

void* RunHW_threadworker_pack_brask(void* argument) {
    return packPart(LineFormat::kPack12, argument);
}

CMIPI_PACK::CMIPI_PACK() = default;
CMIPI_PACK::CMIPI_PACK(InputType type) : input_type(type) {}
CMIPI_PACK::~CMIPI_PACK() = default;

int CMIPI_PACK::Run(std::uint16_t* src, std::uint8_t* dst) {
    // Only the value 1 bypasses, and it still counts as success.
    if (pack_bypass == 1) {
        return 1;
    }
    // The methods return 0 when done, which from Run would mean an unknown type, so their results
    // are dropped.
    switch (input_type) {
    case MIPI_PACK_VORN:
        mipi_pack_vorn(src, dst);
        return 1;
    case MIPI_PACK_MTK:
        mipi_pack_mtk(src, dst);
        return 1;
    case MIPI_PACK_BRASK:
        mipi_pack_brask(src, dst);
        return 1;
    }
    std::puts("mipi_type error!");
    return 0;
}

int CMIPI_PACK::mipi_pack_vorn(std::uint16_t* src, std::uint8_t* dst) {
    return packFrame(*this, RunHW_threadworker_pack, src, dst);
}

int CMIPI_PACK::mipi_pack_mtk(std::uint16_t* src, std::uint8_t* dst) {
    return packFrame(*this, RunHW_threadworker_mtk_pack, src, dst);
}

int CMIPI_PACK::mipi_pack_brask(std::uint16_t* src, std::uint8_t* dst) {
    return packFrame(*this, RunHW_threadworker_pack_brask, src, dst);
}
