// Set-up and one frame. An input is a list of changes to a host that works: to any tuning word, to any frame
// field, and to the bytes of the frame, the defect pages and the calibration block.
#include <fuzzer/FuzzedDataProvider.h>
#include <pthread.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "testkit/calibration_block.h"
#include "testkit/rig.h"
#include "testkit/tuning.h"

namespace {

using namespace quarnix::testkit;

constexpr int kMaxWidth = 224;
constexpr int kMaxHeight = 72;
constexpr std::int64_t kMaxGains = 1 << 16;

// Without threads a frame is many times quicker under the sanitizers, and its coverage repeats.
bool refuseThreads = false;

// Mixes small values around counts and flags, 16-bit ones, the limits where arithmetic overflows,
// and arbitrary words.
std::int32_t anyWord(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return input.ConsumeIntegralInRange(-2, 33);
    case 1:
        return input.ConsumeIntegral<std::int16_t>();
    case 2:
        return input.PickValueInArray(
            {INT_MIN, INT_MIN + 1, -(1 << 30), 1 << 16, 1 << 30, INT_MAX - 1, INT_MAX});
    default:
        return input.ConsumeIntegral<std::int32_t>();
    }
}

void changeWord(FuzzedDataProvider& input, void* record, int first, int last) {
    const int index = input.ConsumeIntegralInRange(first, last);
    const std::int32_t value = anyWord(input);
    std::memcpy(static_cast<char*>(record) + sizeof(value) * index, &value, sizeof(value));
}

template <typename T>
void changeElements(FuzzedDataProvider& input, std::vector<T>& elements) {
    // `start` may equal the size, which leaves a count of 0. Otherwise at most 64 elements change,
    // and fewer when the input runs out.
    const auto start = input.ConsumeIntegralInRange<std::size_t>(0, elements.size());
    const auto count =
        input.ConsumeIntegralInRange<std::size_t>(0, std::min<std::size_t>(elements.size() - start, 64));
    input.ConsumeData(elements.data() + start, count * sizeof(T));
}

void changeLength(FuzzedDataProvider& input, std::vector<std::uint8_t>& bytes) {
    bytes.resize(input.ConsumeIntegralInRange(0, 1024));
}

void change(FuzzedDataProvider& input, Shot& shot) {
    constexpr int kFirstFrameWord = offsetof(Run4pixelproc_input, wb_grgain) / 4;
    constexpr int kLastFrameWord = offsetof(Run4pixelproc_input, pad_modulo) / 4;
    switch (input.ConsumeIntegralInRange(0, 9)) {
    case 0:
        return changeWord(input, &shot.settings, kFirstFrameWord, kLastFrameWord);
    case 1:
        return changeWord(input, &shot.tuning, 0, sizeof(Port_params) / 4 - 1);
    case 2:
        return changeElements(input, shot.mosaic.samples);
    case 3:
        return changeElements(input, shot.defectPages);
    case 4:
        changeElements(input, shot.calibration);
        // Without a new checksum, nearly any changed block would be turned away before its
        // contents were used.
        return resealCalibrationBlock(shot.calibration);
    case 5:
        return changeLength(input, input.ConsumeBool() ? shot.defectPages : shot.calibration);
    // Cases 6 to 9 land here, so these tuning words are drawn about four times as often as those
    // of the frame or of the whole tuning record.
    default:
        return changeWord(input, &shot.tuning, offsetof(Port_params, af_enable) / 4,
                          offsetof(Port_params, max_cluster_iter1_band2) / 4);
    }
}

// The top-left corner of a shot, mostly all of it.
Shot startingShot(FuzzedDataProvider& input) {
    // The chart is made once and copied for each input, so changes do not carry over.
    static const Shot whole = shootChart(kMaxWidth, kMaxHeight);
    Shot shot = whole;
    if (input.ConsumeBool()) {
        shot.settings.iWidth = input.ConsumeIntegralInRange(1, kMaxWidth);
        shot.settings.iHeight = input.ConsumeIntegralInRange(1, kMaxHeight);
        shot.tuning = workingTuning(shot.settings.iWidth, shot.settings.iHeight);
    }
    return shot;
}

// A host cannot hand over buffers that no memory holds. It gives no gain maps then.
std::int64_t affordableGains(const Port_params& tuning) {
    std::int64_t gains = 1;
    for (const int extent : {tuning.ggc_planes, tuning.ggc_blocks_x, tuning.ggc_blocks_y}) {
        // Clamping after each step keeps the product within 64 bits: at most 65537 times a 32-bit
        // extent. 4 x 200 x 200 = 160000 becomes 65537, over the limit, so the answer is 0; a
        // negative extent gives 0 as well.
        gains = std::clamp<std::int64_t>(gains * extent, 0, kMaxGains + 1);
    }
    return gains <= kMaxGains ? gains : 0;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): the linker's names.
extern "C" decltype(pthread_create) __real_pthread_create;

// The linker's wrapping sends pthread_create here. EAGAIN is the standard answer when threads run
// short, so the library sees a failure that a real system can give.
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*start)(void*), void* argument) {
    return refuseThreads ? EAGAIN : __real_pthread_create(thread, attributes, start, argument);
}
// NOLINTEND(bugprone-reserved-identifier)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    Shot shot = startingShot(input);
    // Each change draws at least one byte to pick its case, so the loop ends.
    while (input.remaining_bytes() > 0) {
        change(input, shot);
    }
    shot.settings.pad_modulo = std::min(shot.settings.pad_modulo, 4096);

    const Port_params tuning = shot.tuning;
    // The Rig is built with no gain planes, so that it does not size its maps from arbitrary
    // extents. The changed tuning goes in afterwards, with maps of an affordable size, and the
    // pointers are taken after the resize because that can move the data.
    shot.tuning.ggc_planes = 0;
    Rig rig(shot);
    rig.tuning = tuning;
    rig.gainMaps.resize(affordableGains(tuning));
    rig.setUpOutput.ggc_gain_map = rig.frame.pd_gain_map =
        rig.gainMaps.empty() ? nullptr : rig.gainMaps.data();

    // On just for the library's calls, so that other threads of the process, such as libFuzzer's
    // own, can still start.
    refuseThreads = true;
    rig.setUp();
    rig.runFrame();
    DeInitialize_run4pixel();
    refuseThreads = false;

    // Changed settings may make a frame fail, but the status must then be -1.
    if (rig.frame.reported_status != 0 && rig.frame.reported_status != -1) {
        std::abort();
    }
    return 0;
}
