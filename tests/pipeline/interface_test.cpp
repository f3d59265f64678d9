// What a direct caller of a pipeline sees besides the samples: metadata, checks and bounds queries.
#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <span>

#include "pipelines.h"

namespace quarnix::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// In byte order, capitals first. The null test depends on this order, since it removes the names
// one by one.
const std::vector<std::string> kBuffersByName = {"DesatW1_LUT", "DesatW2_LUT", "Flat_LUT_B", "Flat_LUT_G",
                                                 "Flat_LUT_R",  "h_lfsr",      "input",      "m_v_seed_wb",
                                                 "pOut",        "v_seed_c1",   "v_seed_c2",  "v_seed_g"};

std::string lastError;

class PipelineInterface : public EachOrder {
protected:
    void SetUp() override {
        // Halide's default handler aborts the process; with this one a failed check returns its
        // code and leaves the message to the test. The handler is process-wide, so the old one is
        // put back afterwards.
        previous_ = halide_set_error_handler([](void*, const char* message) { lastError = message; });
    }
    void TearDown() override { halide_set_error_handler(previous_); }

    static std::string name() { return order() == 0 ? "bayer_v13kq8" : "bayer_v13kq8_bo3"; }

    // Every buffer of the converter's shape for that frame, and none with memory.
    static PipelineCall queryFor(int width, int height) {
        // The small call only lends its names and types. A buffer with neither host nor device
        // memory turns a Halide call into a bounds query, which writes the needed ranges into such
        // buffers instead of computing samples.
        PipelineCall call(8, 8);
        for (auto& [name, buffer] : call.buffers) {
            const std::vector<int> extents = name == "input"  ? std::vector{width + 32, height + 32}
                                             : name == "pOut" ? std::vector{width, height}
                                             : name.find("seed") != std::string::npos
                                                 ? std::vector{(height + 32) / 4}
                                                 : std::vector{buffer.width()};
            buffer = Halide::Runtime::Buffer<>(buffer.type(), nullptr, extents);
        }
        return call;
    }

private:
    halide_error_handler_t previous_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(, PipelineInterface, testing::Values(0, 3), testing::PrintToStringParamName());

// First index and extent.
using Range = std::pair<int, int>;

Range rangeOf(PipelineCall& call, const std::string& name, int dimension = 0) {
    return {call.raw(name).dim[dimension].min, call.raw(name).dim[dimension].extent};
}

TEST_P(PipelineInterface, DescribesItsArguments) {
    const halide_filter_metadata_t& metadata = *pipeline().metadata();
    std::string arguments;
    for (const halide_filter_argument_t& argument : std::span(metadata.arguments, metadata.num_arguments)) {
        // An entry reads as type, kind and dimensions, then the name: "i16/in2 input" is a
        // two-dimensional input buffer of signed 16-bit samples. Scalars have no part after a
        // slash.
        arguments += argument.type.code == halide_type_int ? "i" : "u";
        arguments += std::to_string(argument.type.bits);
        if (argument.kind != halide_argument_kind_input_scalar) {
            arguments += argument.kind == halide_argument_kind_input_buffer ? "/in" : "/out";
            arguments += std::to_string(argument.dimensions);
        }
        arguments += std::string(" ") + argument.name + ", ";
        EXPECT_FALSE(argument.scalar_def || argument.scalar_min || argument.scalar_max) << argument.name;
    }
    EXPECT_EQ(metadata.name, name());
    EXPECT_EQ(arguments,
              "i16/in2 input, i32 y_start, u16 Rd, u16 Bd, u16 RGd, u16 BGd, u16/in1 m_v_seed_wb, "
              "i16/in1 h_lfsr, u16/in1 v_seed_c1, u16/in1 v_seed_c2, u16/in1 v_seed_c3, "
              "i32 m_sharech_wmult, i32 m_interch_wmult, i32 m_intrach_wmult, i32 m_half_dir_diff_th, "
              "i32 m_half_dir_same_th, i32 m_half_dir_str_sum, i32 m_half_dir_diff_max, "
              "i32 m_half_dir_hv_power, u16 m_GhpfHVg, u16 m_GhpfSBg, i16 m_GhpfRShift, i32 m_wb_r, "
              "i32 m_wb_b, i32 t_iwb_r, i32 t_iwb_b, i32 output_offset, i32 flat_detect_mode, "
              "u16/in1 v_seed_g, u16/in1 Flat_LUT_G, u16/in1 Flat_LUT_R, u16/in1 Flat_LUT_B, "
              "i16 m_pedestal_in, i16 m_pedestal_out, u16/in1 DesatW1_LUT, u16/in1 DesatW2_LUT, "
              "u16/out2 pOut, ");
}

TEST_P(PipelineInterface, NamesItsStagesToTheProfiler) {
    ASSERT_EQ(PipelineCall(192, 56).run(pipeline()), 0);
    std::vector<std::string> stages;
    for (const auto* stats = halide_profiler_get_state()->pipelines; stats != nullptr;
         stats = static_cast<const halide_profiler_pipeline_stats*>(stats->next)) {
        // The list covers the pipelines that have run in this process, so the name is tested along
        // with the index, and others add no stage.
        for (int id = 0; stats->name == name() && id < stats->num_funcs; ++id) {
            stages.emplace_back(stats->funcs[id].name);
        }
    }
    if (PROFILED) {
        EXPECT_THAT(stages, ElementsAre("overhead", "halide_malloc", "halide_free", "pOut", "inp3D_bounded",
                                        "WhiteBalanceOut", "pFlat", "Est_green", "DesatOut", "Est_RGB"));
    } else {
        EXPECT_TRUE(stages.empty());
    }
}

TEST_P(PipelineInterface, ReportsNullBuffersInReverseOrderOfName) {
    PipelineCall call(192, 56);
    for (const std::string& buffer : kBuffersByName) {
        // Buffers already removed stay away, so the report must name the latest one even though
        // those before it in the list are null too.
        call.buffers.erase(buffer);
        EXPECT_EQ(call.run(pipeline()), halide_error_code_buffer_argument_is_null);
        EXPECT_THAT(lastError, HasSubstr(" " + buffer + " "));
    }
}

// Each fault is added to those before it, and has to be the one reported.
TEST_P(PipelineInterface, ChecksByKindAndThenByNameAndWritesNothing) {
    struct Fault {
        std::function<void(PipelineCall&)> plant;
        int code;
        std::string message;
    };
    // Read from the bottom up, the list gives the order of the checks: type, dimensions, bounds by
    // name, strides, size, host memory. The 56 rows make 14 blocks, so y_start 9 asks for seed 13
    // + 9 = 22 of a table that ends at 21. An output of 55 rows is less than the 56 of a tile,
    // which then starts at 55 - 56 = -1. The device handle 1 keeps v_seed_g from counting as a
    // bounds query once its host is null.
    const Fault faults[] = {
        {[](auto& c) { c.raw("v_seed_g").host = nullptr, c.raw("v_seed_g").device = 1; }, -34,
         "Input buffer v_seed_g"},
        {[](auto& c) { c.raw("input").dim[1].stride = 1 << 30; }, -5, "buffer input"},
        {[](auto& c) { c.raw("pOut").dim[0].stride = 2; }, -8, "pOut.stride.0 (2) == 1 (1)"},
        {[](auto& c) { c.raw("input").dim[0].stride = 3; }, -8, "input.stride.0 (3) == 1 (1)"},
        {[](auto& c) { c.scalars["y_start"] = 9; }, -4, "Input buffer v_seed_c1 is accessed at 22,"},
        {[](auto& c) { c.crop("pOut", 1, 0, 55); }, -4,
         "Output buffer pOut is accessed at -1, which is before the min (0) in dimension 1"},
        {[](auto& c) { c.crop("pOut", 0, 0, 191); }, -4,
         "Output buffer pOut is accessed at -1, which is before the min (0) in dimension 0"},
        {[](auto& c) { c.raw("input").dim[1].extent = 0; }, -4, "Input buffer input"},
        {[](auto& c) { c.crop("h_lfsr", 0, 0, 192 + 1022); }, -4, "Input buffer h_lfsr is accessed at 1214,"},
        {[](auto& c) { c.crop("DesatW2_LUT", 0, 0, 1023); }, -4,
         "Input buffer DesatW2_LUT is accessed at 1023,"},
        {[](auto& c) { c.raw("pOut").dimensions = 1; }, -43, "Output buffer pOut"},
        {[](auto& c) { c.raw("input").type = halide_type_of<std::uint16_t>(); }, -3, "Input buffer input"},
    };
    PipelineCall call(192, 56);
    // Taken before pOut is cropped and altered: the handle shares its memory but keeps the full
    // shape.
    const auto output = call.output();
    for (const Fault& fault : faults) {
        fault.plant(call);
        EXPECT_EQ(call.run(pipeline()), fault.code) << fault.message;
        EXPECT_THAT(lastError, HasSubstr(fault.message));
    }
    EXPECT_THAT(std::vector(output.begin(), output.end()), testing::Each(0));
    // The device handle was made up, so it is cleared before the buffer is released.
    call.raw("v_seed_g").device = 0;
}

TEST_P(PipelineInterface, RefusesABandOffsetThatWouldOverflow) {
    PipelineCall call(192, 56);
    // Seeds are indexed by block plus y_start. With 14 blocks, INT_MAX - 5 still fits for the
    // first one, but 13 more goes past INT_MAX, and a wrapped sum must not slip through the check.
    for (const int yStart : {INT_MAX, INT_MAX - 5, INT_MIN}) {
        call.scalars["y_start"] = yStart;
        EXPECT_EQ(call.run(pipeline()), halide_error_code_access_out_of_bounds) << yStart;
        EXPECT_THAT(lastError, StartsWith("Input buffer v_seed_c1"));
    }
}

TEST_P(PipelineInterface, AnswersBoundsQueries) {
    PipelineCall call = queryFor(4000, 3000);
    // A query overwrites the type, so a wrong one is corrected and not refused.
    call.raw("input").type = halide_type_of<float>();
    ASSERT_EQ(call.run(pipeline()), 0);
    EXPECT_EQ(call.raw("input").type, halide_type_of<std::int16_t>());
    // Output x needs input x + 16 and 12 samples to either side: from 0 + 16 - 12 = 4 up to 3999 +
    // 16 + 12 = 4027, so 4024 in all.
    EXPECT_EQ(rangeOf(call, "input", 0), Range(4, 4024));
    EXPECT_EQ(rangeOf(call, "input", 1), Range(4, 3024));
    EXPECT_EQ(call.raw("input").dim[1].stride, 4024);
    // Counted in blocks of four input rows: rows 4 to 3027 are blocks 1 to 756, and order 3 takes
    // one more above them.
    EXPECT_EQ(rangeOf(call, "m_v_seed_wb"), order() == 0 ? Range(1, 756) : Range(0, 757));
    EXPECT_EQ(rangeOf(call, "v_seed_g"), order() == 0 ? Range(2, 754) : Range(1, 755));
    EXPECT_EQ(rangeOf(call, "v_seed_c1"), Range(0, 750));
    EXPECT_EQ(rangeOf(call, "h_lfsr"), Range(0, order() == 0 ? 5051 : 5053));
    EXPECT_EQ(rangeOf(call, "Flat_LUT_R"), Range(0, 1024));
    EXPECT_EQ(rangeOf(call, "pOut", 0), Range(0, 4000));

    // A clamped buffer is asked for no more than it has.
    call = queryFor(12036, 3000);
    call.scalars["y_start"] = 8;
    ASSERT_EQ(call.run(pipeline()), 0);
    // The seed tables have 758 entries, so v_seed_g, moved on by 8, stops at 757 instead of 763.
    // The dither table would need 12036 + 1051 = 13087 entries by the sum that holds for width
    // 4000 in order 0, but it has 13062.
    EXPECT_EQ(rangeOf(call, "v_seed_c2"), Range(8, 750));
    EXPECT_EQ(rangeOf(call, "v_seed_g"), order() == 0 ? Range(10, 748) : Range(9, 749));
    EXPECT_EQ(rangeOf(call, "h_lfsr"), Range(0, 13062));

    // Only the output is widened to a tile.
    call = queryFor(100, 20);
    ASSERT_EQ(call.run(pipeline()), 0);
    // The tile of 192 by 56 ends where the output ends, so it starts at 100 - 192 = -92 and 20 -
    // 56 = -36.
    EXPECT_EQ(rangeOf(call, "pOut", 0), Range(-92, 192));
    EXPECT_EQ(rangeOf(call, "pOut", 1), Range(-36, 56));
    EXPECT_EQ(rangeOf(call, "input", 0), Range(4, 124));
    EXPECT_EQ(rangeOf(call, "input", 1), Range(4, 44));
    EXPECT_EQ(rangeOf(call, "v_seed_c1"), Range(0, 5));
    EXPECT_EQ(rangeOf(call, "h_lfsr"), Range(0, order() == 0 ? 1151 : 1153));
}

}  // namespace
}  // namespace quarnix::test
