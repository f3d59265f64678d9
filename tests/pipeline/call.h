// The arguments of one direct call of a pipeline, by name.
#pragma once

#include <HalideBuffer.h>
#include <HalideRuntime.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testkit/random.h"

namespace quarnix::test {

struct Pipeline {
    int (*argv)(void**);
    const halide_filter_metadata_t* (*metadata)();
};

class PipelineCall {
public:
    // Buffers of the converter's shapes, a noisy chart, random tables and an ordinary tuning. The arguments
    // that a pipeline does not read are left out, and so are passed as null.
    PipelineCall(int width, int height);

    int run(const Pipeline& pipeline);

    // Replaces a buffer by the given part of it.
    void crop(const std::string& name, int dimension, int min, int extent);
    void randomise(const std::string& name, int low, int high);
    halide_buffer_t& raw(const std::string& name) { return *buffers.at(name).raw_buffer(); }

    Halide::Runtime::Buffer<std::int16_t> input() { return buffers.at("input"); }
    Halide::Runtime::Buffer<std::uint16_t> output() { return buffers.at("pOut"); }
    // Row by row.
    std::vector<std::uint16_t> outputSamples();

    std::map<std::string, Halide::Runtime::Buffer<>> buffers;
    std::map<std::string, std::int32_t> scalars;

private:
    testkit::Random random_{1};
};

}  // namespace quarnix::test
