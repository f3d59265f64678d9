/*
 * Sets up and makes direct calls of a pipeline through its argv entry point. The constructor fills
 * two maps, buffers and scalars, keyed by argument name, which a test may then change; run() walks
 * the pipeline's metadata and looks each name up to build the pointer array in the right order.
 * The buffers share one random generator, so the order of the randomise() calls decides their
 * contents.
 */
#include "call.h"

#include <bit>

#include "testkit/scene.h"

namespace quarnix::test {

using Halide::Runtime::Buffer;

PipelineCall::PipelineCall(int width, int height) {
    scalars = {{"y_start", 0},
               {"m_sharech_wmult", 16},
               {"m_interch_wmult", 8},
               {"m_intrach_wmult", 8},
               {"m_half_dir_diff_th", 220},
               {"m_half_dir_same_th", 165},
               {"m_half_dir_str_sum", 500},
               {"m_half_dir_diff_max", 1536},
               {"m_half_dir_hv_power", 64},
               {"m_GhpfHVg", 4},
               {"m_GhpfSBg", 6},
               {"m_GhpfRShift", 5},
               {"m_wb_r", 1824},
               {"m_wb_b", 1524},
               {"t_iwb_r", 575},
               {"t_iwb_b", 688},
               {"flat_detect_mode", 1}};

    buffers["h_lfsr"] = Buffer<std::int16_t>(13062);
    randomise("h_lfsr", 1, 1023);
    // One seed for every four rows of the input, which is 32 rows taller than the output: height
    // 56 gives 22.
    for (const char* name : {"m_v_seed_wb", "v_seed_g", "v_seed_c1", "v_seed_c2"}) {
        buffers[name] = Buffer<std::uint16_t>((height + 32) / 4);
        randomise(name, 0, 1022);
    }
    for (const char* name : {"Flat_LUT_G", "Flat_LUT_R", "Flat_LUT_B"}) {
        buffers[name] = Buffer<std::uint16_t>(1024);
        randomise(name, 0, 20);
    }
    for (const char* name : {"DesatW1_LUT", "DesatW2_LUT"}) {
        buffers[name] = Buffer<std::uint16_t>(1024);
        randomise(name, 0, 700);
    }

    testkit::Image frame = testkit::quarnixFrame(testkit::chart, width + 32, height + 32, 0);
    testkit::addNoise(frame, 8, 1);
    buffers["input"] = Buffer<std::int16_t>(frame.width, frame.height);
    // input() returns a handle on the same memory, so this fills the stored buffer. Images take
    // the row first, Halide the column.
    input().fill([&](int x, int y) { return frame(y, x); });
    buffers["pOut"] = Buffer<std::uint16_t>(width, height).fill(0);
}

int PipelineCall::run(const Pipeline& pipeline) {
    static_assert(std::endian::native == std::endian::little, "a 16-bit scalar is read from a 32-bit one");
    const halide_filter_metadata_t& metadata = *pipeline.metadata();
    std::vector<void*> arguments(metadata.num_arguments);
    for (int i = 0; i < metadata.num_arguments; ++i) {
        const std::string name = metadata.arguments[i].name;
        if (buffers.contains(name)) {
            arguments[i] = &raw(name);
        } else if (scalars.contains(name)) {
            // Scalars are kept as 32 bits; a 16-bit argument reads the low half, where -3 is still
            // -3.
            arguments[i] = &scalars[name];
        }
    }
    return pipeline.argv(arguments.data());
}

void PipelineCall::crop(const std::string& name, int dimension, int min, int extent) {
    // Only the bounds change: indices keep their meaning, and the memory beyond the bounds stays
    // allocated.
    buffers.at(name).crop(dimension, min, extent);
}

void PipelineCall::randomise(const std::string& name, int low, int high) {
    auto* const words = reinterpret_cast<std::uint16_t*>(raw(name).host);
    // Goes through memory, not coordinates, and counts two bytes per element; a negative draw
    // wraps, so -2 becomes 0xFFFE.
    for (std::size_t i = 0; i < buffers.at(name).size_in_bytes() / 2; ++i) {
        words[i] = static_cast<std::uint16_t>(random_.between(low, high));
    }
}

std::vector<std::uint16_t> PipelineCall::outputSamples() {
    std::vector<std::uint16_t> samples;
    const auto out = output();
    out.for_each_element([&](int x, int y) { samples.push_back(out(x, y)); });
    return samples;
}

}  // namespace quarnix::test
