// The frame entries: what they refuse, and the order of their stages.
#include "api/cancel.h"
#include "api/context.h"
#include "pipeline/limits.h"
#include "platform/log.h"
#include "quarnix/quarnix.h"

using namespace quarnix;

namespace {

constexpr int kStatusDone = 0;
constexpr int kStatusFailed = -1;

// Counts twice: a bypassed frame escapes both the size limits of the remosaic and the failed
// status for an order it does not take.
bool wantsRemosaic(const Run4pixelproc_input& frame) {
    return !hasMode(frame.mode, MODE_REMOSAIC_BYPASS);
}

// Compares by number, so every type above PACK_TYPE_16BIT counts as packed, including those for
// which packerLayout has no case of its own.
bool wantsPacking(const Run4pixelproc_input& frame) {
    return frame.output_pack_type > PACK_TYPE_16BIT;
}

// Why neither entry can run the frame, or null.
template <typename Output>
const char* commonObjection(const Run4pixelproc_input* frame, const Port_params* tuning,
                            const Output* output) {
    // Must stay the first test, because the ones below read through these pointers.
    if (frame == nullptr || tuning == nullptr || output == nullptr) {
        return "a record is null";
    }
    if (output->output_buffer == nullptr) {
        return "the output buffer is null";
    }
    const FrameSize capacity = contextCapacity();
    // A capacity of width 0 stands for a library without working planes. The size tests below
    // would refuse such a frame too, but with a misleading reason.
    if (capacity.width == 0) {
        return "the library is not set up";
    }
    if (frame->iWidth < 1 || frame->iHeight < 1) {
        return "its size is not positive";
    }
    if (frame->iWidth > capacity.width || frame->iHeight > capacity.height) {
        return "it is larger than the size given at set-up";
    }
    // These limits hold just for a frame that the converter would really remosaic. One with an
    // order it does not take passes here whatever its shape, and Run4pixelproc_v2 reports it as
    // failed at its end instead.
    if (wantsRemosaic(*frame) && pipeline::takesOrder(frame->pix_order) &&
        !pipeline::takesSize(frame->iWidth, frame->iHeight)) {
        return "the remosaic needs at least 192 x 56 samples and at most 12036 columns";
    }
    return nullptr;
}

const char* objection(const Run4pixelproc_input* frame, const Port_params* tuning,
                      const Run4pixelproc_v2_output* output) {
    // Comes first, since the tests below already read the frame.
    if (const char* common = commonObjection(frame, tuning, output)) {
        return common;
    }
    if (frame->input_buffer == nullptr) {
        return "the input buffer is null";
    }
    // Packing needs a second plane, where the remosaic leaves its 16-bit samples for the packer.
    if (wantsPacking(*frame) && pTmpOutBuffer1 == nullptr) {
        return "packed output was not asked for at set-up";
    }
    return nullptr;
}

bool refused(const char* reason) {
    if (reason != nullptr) {
        logError("frame refused: %s\n", reason);
    }
    return reason != nullptr;
}

// The older entry's own test, on the frame's pair instead of the installed one.
bool cancelledBefore(const char* stage, const Run4pixelproc_input& frame) {
    // The cancel word is read only once the pair is known to be armed.
    if (!isArmed(frame.flush_enable, frame.flush_status)) {
        return false;
    }
    // Read once into a local, so the value in the log is the one that decides, even if the host
    // changes the word meanwhile.
    const int word = readCancelWord(frame.flush_status);
    logInfo("(%s) flush : %d", stage, word);
    return word == kCancelRequested;
}

}  // namespace

void Run4pixelproc_v2(Run4pixelproc_input* frame, Port_params* tuning, Run4pixelproc_v2_output* output) {
    // Even a frame that is then refused replaces the cancel pair: the host may have freed the previous word.
    if (frame != nullptr) {
        Algo_base::sflash_is_enable = frame->flush_enable;
        Algo_base::spflash_status = frame->flush_status;
        // Set to failed ahead of every test, so that a refused frame needs no status of its own;
        // the last line of the entry replaces it.
        frame->reported_status = kStatusFailed;
        if (tuning != nullptr) {
            // Done before the refusal test, so a refused frame still gets its reported value as
            // long as both records are there.
            splitPixOrder(frame->pix_order, *tuning);
            frame->reported_value = tuning->reported_value;
        }
    }
    if (refused(objection(frame, tuning, output))) {
        return;
    }

    std::uint16_t* const work = pTmpOutBuffer0;
    // The stages share one plane: the unpacker fills it, and the next two are given it as both
    // source and destination. None of their results is looked at, so a stage that does nothing
    // leaves the samples as they were for the next.
    mipi_unpack.Run_v2(frame->input_buffer, work, frame, tuning);
    VOKA_xtalk_correction().Run(work, work, frame, tuning);
    qrx_dspcl.Run(work, work, frame, tuning);

    const bool packed = wantsPacking(*frame);
    // Without packing the remosaic writes straight into the host's buffer, which saves a plane and
    // a copy.
    auto* const bayer = packed ? pTmpOutBuffer1 : static_cast<std::uint16_t*>(output->output_buffer);
    const bool reachedConverter = remosaic.runUnlessCancelled(work, bayer, *frame, *tuning);
    if (packed) {
        Mipi_pack().Run(bayer, static_cast<std::uint8_t*>(output->output_buffer), frame, tuning);
    }

    // A cancelled frame is not a failed one: if the cancel comes before the converter,
    // reachedConverter is false and the status becomes done. Failure is left for a frame that
    // reached the converter, wanted the remosaic and had an order it does not take.
    const bool unsupported =
        reachedConverter && wantsRemosaic(*frame) && !pipeline::takesOrder(frame->pix_order);
    frame->reported_status = unsupported ? kStatusFailed : kStatusDone;
}

// Unlike Run4pixelproc_v2, this entry neither installs the frame's cancel pair in Algo_base nor
// writes reported_status, so the host learns of a refusal or a cancel from the log alone.
void Run_4pixelproc(Run4pixelproc_input* frame, Port_params* tuning, Run4pixelproc_output* output) {
    if (frame != nullptr && tuning != nullptr) {
        splitPixOrder(frame->pix_order, *tuning);
    }
    if (refused(commonObjection(frame, tuning, output))) {
        return;
    }

    std::uint16_t* const work = pTmpOutBuffer0;
    // The test is repeated before every stage, so a cancel that arrives during one takes effect
    // before the next. Until the remosaic, returning leaves the output buffer unwritten.
    if (cancelledBefore("mipi_unpack", *frame)) {
        return;
    }
    mipi_unpack.Run(work, work, frame, tuning);
    if (cancelledBefore("pd_xtalk_correction", *frame)) {
        return;
    }
    VOKA_xtalk_correction().Run(work, work, frame, tuning);
    if (cancelledBefore("qrx_dspcl", *frame)) {
        return;
    }
    qrx_dspcl.Run(work, work, frame, tuning);
    if (cancelledBefore("remosaic", *frame)) {
        return;
    }
    // The declared type of output_buffer picks the overload of Remosaic::Run: 16-bit samples go to
    // the converter, floats to a placeholder.
    remosaic.Run(work, output->output_buffer, frame, output, tuning);
}

// Its arguments name no destination, so its three placeholder stages get no planes.
void Run4PixelProc(std::uint16_t*, std::uint16_t*, int width, int height, int, int, int, int, int, int,
                   std::uint16_t*, int mode, int*, int*, int*, int*, int) {
    mipi_unpack.RunHW({}, {}, width, height, mode, {}, {}, {}, {}, {}, {}, {}, {});
    // Given null planes, this stage skips its copy and at most logs a line.
    qrx_dspcl.RunHW({}, {}, width, height, mode, {}, {}, {}, {}, {}, {}, {});
    remosaic.RunHW({}, {}, width, height, mode, {}, {}, {}, {}, {}, {}, {}, {}, {}, {});
}

// Reads none of its arguments and writes no gain map; a call just logs the version lines.
void XTCgainMapGen(char*, std::uint16_t*, int, int, int, int, int, int, int*) {
    PrintAlgoVersion();
}
