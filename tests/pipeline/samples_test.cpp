// The samples, for calls that the converter never makes and the reference stages cannot follow.
#include <algorithm>
#include <climits>

#include "pipelines.h"
#include "support/guarded_buffer.h"

namespace quarnix::test {
namespace {

using Halide::Runtime::Buffer;

class PipelineSamples : public EachOrder {
protected:
    static std::vector<std::uint16_t> outputOf(PipelineCall& call) {
        EXPECT_EQ(call.run(pipeline()), 0);
        return call.outputSamples();
    }
};

INSTANTIATE_TEST_SUITE_P(, PipelineSamples, testing::Values(0, 3), testing::PrintToStringParamName());

// The same buffer, but with all that lies outside `part` a copy of the nearest element inside it.
Buffer<> withEdgesRepeated(const Buffer<>& whole, const Buffer<>& part) {
    // Works for tables and images alike: a one-dimensional buffer has height 1, and address_of()
    // reads only as many coordinates as there are dimensions, so the second one is ignored.
    Buffer<> result = whole.copy();
    const int last = part.dimensions() - 1;
    for (int y = 0; y < result.height(); ++y) {
        for (int x = 0; x < result.width(); ++x) {
            const int at[] = {x, y};
            const int nearest[] = {std::clamp(x, part.dim(0).min(), part.dim(0).max()),
                                   std::clamp(y, part.dim(last).min(), part.dim(last).max())};
            std::copy_n(part.raw_buffer()->address_of(nearest), 2, result.raw_buffer()->address_of(at));
        }
    }
    return result;
}

TEST_P(PipelineSamples, APartOfTheOutputEqualsThatPartOfTheWhole) {
    PipelineCall call(420, 130);
    ASSERT_EQ(call.run(pipeline()), 0);
    const Buffer<std::uint16_t> whole = call.output().copy();

    for (int shift = 1; shift <= 4; ++shift) {
        Buffer<std::uint16_t> frame(420, 130);
        // The crop shares the frame's memory, so a write outside it would replace some 0xFFFF. Its
        // size, 201 by 57 at shift 1, is just over one tile of 192 by 56, and the four shifts
        // start at each position within a block of four.
        call.buffers["pOut"] = frame.fill(0xFFFF).cropped({{16 + shift, 200 + shift}, {12 - shift, 57}});
        ASSERT_EQ(call.run(pipeline()), 0);
        int wrong = 0;
        const Buffer<std::uint16_t> part = call.output();
        frame.for_each_element(
            [&](int x, int y) { wrong += frame(x, y) != (part.contains(x, y) ? whole(x, y) : 0xFFFF); });
        EXPECT_EQ(wrong, 0) << shift;
    }
}

TEST_P(PipelineSamples, ShortBuffersRepeatTheirEdges) {
    // First index and extent for each dimension. The input part leaves out rows and columns that
    // the stages need, v_seed_g is down to entry 7 alone, and h_lfsr keeps 200 + 1023 entries,
    // counted from 0.
    const std::map<std::string, std::vector<std::pair<int, int>>> parts = {
        {"input", {{21, 180}, {19, 40}}},
        {"h_lfsr", {{0, 200 + 1023}}},
        {"m_v_seed_wb", {{6, 9}}},
        {"v_seed_g", {{7, 1}}},
    };
    for (const auto& [name, part] : parts) {
        PipelineCall call(200, 60);
        // Only the last seeds take the dither to the end of its table.
        call.randomise("m_v_seed_wb", 1016, 1026);
        call.randomise("v_seed_g", 1016, 1026);
        const Buffer<> whole = call.buffers[name];
        // The pipeline sees the part first, then a full buffer with the edges written out, so
        // equal outputs mean that it clamps its indices to the bounds it is given.
        call.buffers[name] = whole.cropped(part);
        const auto clamped = outputOf(call);
        call.buffers[name] = withEdgesRepeated(whole, whole.cropped(part));
        EXPECT_TRUE(clamped == outputOf(call)) << name;
    }
}

TEST_P(PipelineSamples, BuffersAreIndexedFromTheirOwnOrigins) {
    PipelineCall call(200, 60);
    const auto expected = outputOf(call);

    // The output moves by (-25, -10) blocks, and all that is indexed by position with it.
    call.buffers["pOut"].translate({-100, -40});
    call.buffers["input"].translate({-100, -40});
    call.buffers["h_lfsr"].translate(0, -100);
    call.buffers["m_v_seed_wb"].translate(0, -10);
    // y_start moves three of the seed tables on: block 0 is now block -10, which reads entry -10 +
    // 3 = -7.
    call.scalars["y_start"] = 3;
    for (const char* name : {"v_seed_g", "v_seed_c1", "v_seed_c2"}) {
        call.buffers[name].translate(0, -10 + 3);
    }
    int first = 0;
    for (const char* name : {"Flat_LUT_G", "Flat_LUT_R", "Flat_LUT_B", "DesatW1_LUT", "DesatW2_LUT"}) {
        // These tables are indexed by value, so their entries 0 to 1023 must stay at those
        // indices. Each table gets another origin, from -1 to -5, and the 0xFFFF around the copied
        // part can show up if reads are counted from the start of the memory.
        Buffer<std::uint16_t> longer(1030);
        longer.fill(0xFFFF).translate(0, --first);
        longer.copy_from(call.buffers[name]);
        call.buffers[name] = longer;
    }
    // Clears the result of the first run, which would otherwise match by itself.
    call.output().fill(0);
    EXPECT_TRUE(outputOf(call) == expected);
}

// Any word in any sample and table, and gains whose products wrap.
PipelineCall wildCall(int saddleShift) {
    PipelineCall call(197, 58);
    // The hashes below rest on these contents, so the calls to randomise() must keep their order,
    // even where a later one overwrites an earlier one as for v_seed_c2: all draw from one
    // generator.
    for (const char* name : {"input", "h_lfsr", "DesatW1_LUT"}) {
        call.randomise(name, 0, 0xFFFF);
    }
    for (const char* name : {"m_v_seed_wb", "v_seed_g", "v_seed_c1", "v_seed_c2"}) {
        // Drawn as -2 to 2 and stored as unsigned words, so the seeds sit at both ends of the
        // 16-bit range.
        call.randomise(name, -2, 2);
    }
    call.randomise("v_seed_c2", 1020, 1030);
    call.randomise("Flat_LUT_G", 1000, 1050);
    call.randomise("Flat_LUT_R", 1020, 0xFFFF);
    call.randomise("Flat_LUT_B", 1020, 0xFFFF);
    for (const auto& [name, value] : std::map<std::string, int>{{"m_sharech_wmult", INT_MAX},
                                                                {"m_interch_wmult", -70001},
                                                                {"m_intrach_wmult", 123457},
                                                                {"m_half_dir_diff_th", INT_MIN},
                                                                {"m_half_dir_same_th", 99999},
                                                                {"m_half_dir_str_sum", -5},
                                                                {"m_half_dir_diff_max", 77777},
                                                                {"m_half_dir_hv_power", -3001},
                                                                {"m_GhpfHVg", 65535},
                                                                {"m_GhpfSBg", 40001},
                                                                {"m_GhpfRShift", saddleShift},
                                                                {"m_wb_r", 1000003},
                                                                {"m_wb_b", -777},
                                                                {"t_iwb_r", 13},
                                                                {"t_iwb_b", 0x40000011}}) {
        call.scalars.at(name) = value;
    }
    return call;
}

std::uint64_t hashOf(const std::vector<std::uint16_t>& samples) {
    std::uint64_t hash = 0;
    for (const std::uint16_t sample : samples) {
        // Chained, so the order of the samples counts; the 1 lets a sample of 0 change the sum as
        // well.
        hash = testkit::scramble(hash + sample + 1);
    }
    return hash;
}

// The hashes come from a separate scalar model of the arithmetic, not from the pipelines.
TEST_P(PipelineSamples, SumsAndProductsWrapAtTheirWidths) {
    // The shifts are an ordinary one, a negative one, one beyond 32 bits and the least that 16
    // bits can hold.
    const struct {
        int saddleShift;
        std::uint64_t order0, order3;
    } cases[] = {
        {5, 0x33D9E6C6A16F1668, 0x55B61768F34FAFB3},
        {-3, 0xCFB689CA305BDE45, 0xF559E49727E44551},
        {40, 0xF2C451349B60CB40, 0x25BB9B70774375E1},
        {-32768, 0xD4225F196DD30732, 0x316FCC852593FEB7},
    };
    for (const auto& c : cases) {
        PipelineCall call = wildCall(c.saddleShift);
        EXPECT_EQ(hashOf(outputOf(call)), order() == 0 ? c.order0 : c.order3) << c.saddleShift;
    }
}

TEST_P(PipelineSamples, NothingIsTouchedPastTheEndOfABuffer) {
    // From the shortest table that passes, by way of those on which the stages stop clamping.
    for (int extra = 0; extra <= 32; ++extra) {
        PipelineCall call = wildCall(5);
        call.randomise("m_v_seed_wb", 1022, 1022);
        call.randomise("v_seed_g", 1022, 1022);
        // The 197 columns round up to 200 and the 58 rows to 60, which makes 15 blocks: h_lfsr
        // starts from 200 + 1023 = 1223 entries, and v_seed_c1 and v_seed_c2 have just one seed
        // per block.
        call.crop("h_lfsr", 0, 0, 200 + 1023 + extra);
        call.crop("input", 0, 0, 197 + extra);
        call.crop("input", 1, 0, 60);
        call.crop("v_seed_c1", 0, 0, 15);
        call.crop("v_seed_c2", 0, 0, 15);
        const auto expected = outputOf(call);

        // Cropped buffers still have their old memory behind the bounds, so an overrun would go
        // unseen. Each one is therefore copied without its surroundings into a GuardedBuffer of
        // the exact size. The new Buffer does not own that memory, so the map has to live until
        // the run is over.
        std::map<std::string, GuardedBuffer> memory;
        for (auto& [name, buffer] : call.buffers) {
            const Buffer<> dense = buffer.copy();
            const GuardedBuffer& guarded = memory.try_emplace(name, dense.size_in_bytes()).first->second;
            std::copy_n(dense.raw_buffer()->host, dense.size_in_bytes(), guarded.data());
            buffer = Buffer<>(dense.type(), guarded.data(), dense.dimensions(), dense.raw_buffer()->dim);
        }
        EXPECT_TRUE(outputOf(call) == expected) << extra;
    }
}

}  // namespace
}  // namespace quarnix::test
