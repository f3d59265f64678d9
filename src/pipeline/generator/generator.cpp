// The generator of bayer_v13kq8 (order=0) and bayer_v13kq8_bo3 (order=3): the arguments, and how the stages
// are chained.
#include <cstdint>

#include "pipeline/generator/colour.h"
#include "pipeline/generator/flat_detection.h"
#include "pipeline/generator/footprint.h"
#include "pipeline/generator/green.h"
#include "pipeline/generator/loop_sharing.h"
#include "pipeline/generator/schedule.h"
#include "pipeline/generator/white_balance.h"

namespace quarnix::pipeline {

// Builds the graph of stages and computes no sample itself. Raw planes feed both the white balance
// and the flatness test; green is estimated from those two; red and blue minus green then give the
// desaturation weights and, together with them, the final colour. Both colour orders share this
// one graph. They differ in which gains and curves go to the upper-right group and in where a
// dither unit starts.
class RemosaicGenerator : public Generator<RemosaicGenerator> {
public:
    // Zero puts red in the upper-right group; any other value puts blue there and shifts the
    // dither units by two columns and two rows.
    GeneratorParam<int> order{"order", 0};

    // In the order of the call. Rd, Bd, RGd, BGd, v_seed_c3, output_offset and the pedestals are not read.
    Input<Buffer<std::int16_t, 2>> input{"input"};
    Input<std::int32_t> y_start{"y_start"};
    Input<std::uint16_t> Rd{"Rd"};
    Input<std::uint16_t> Bd{"Bd"};
    Input<std::uint16_t> RGd{"RGd"};
    Input<std::uint16_t> BGd{"BGd"};
    Input<Buffer<std::uint16_t, 1>> m_v_seed_wb{"m_v_seed_wb"};
    Input<Buffer<std::int16_t, 1>> h_lfsr{"h_lfsr"};
    Input<Buffer<std::uint16_t, 1>> v_seed_c1{"v_seed_c1"};
    Input<Buffer<std::uint16_t, 1>> v_seed_c2{"v_seed_c2"};
    Input<Buffer<std::uint16_t, 1>> v_seed_c3{"v_seed_c3"};
    Input<std::int32_t> m_sharech_wmult{"m_sharech_wmult"};
    Input<std::int32_t> m_interch_wmult{"m_interch_wmult"};
    Input<std::int32_t> m_intrach_wmult{"m_intrach_wmult"};
    Input<std::int32_t> m_half_dir_diff_th{"m_half_dir_diff_th"};
    Input<std::int32_t> m_half_dir_same_th{"m_half_dir_same_th"};
    Input<std::int32_t> m_half_dir_str_sum{"m_half_dir_str_sum"};
    Input<std::int32_t> m_half_dir_diff_max{"m_half_dir_diff_max"};
    Input<std::int32_t> m_half_dir_hv_power{"m_half_dir_hv_power"};
    Input<std::uint16_t> m_GhpfHVg{"m_GhpfHVg"};
    Input<std::uint16_t> m_GhpfSBg{"m_GhpfSBg"};
    Input<std::int16_t> m_GhpfRShift{"m_GhpfRShift"};
    Input<std::int32_t> m_wb_r{"m_wb_r"};
    Input<std::int32_t> m_wb_b{"m_wb_b"};
    Input<std::int32_t> t_iwb_r{"t_iwb_r"};
    Input<std::int32_t> t_iwb_b{"t_iwb_b"};
    Input<std::int32_t> output_offset{"output_offset"};
    Input<std::int32_t> flat_detect_mode{"flat_detect_mode"};
    Input<Buffer<std::uint16_t, 1>> v_seed_g{"v_seed_g"};
    Input<Buffer<std::uint16_t, 1>> Flat_LUT_G{"Flat_LUT_G"};
    Input<Buffer<std::uint16_t, 1>> Flat_LUT_R{"Flat_LUT_R"};
    Input<Buffer<std::uint16_t, 1>> Flat_LUT_B{"Flat_LUT_B"};
    Input<std::int16_t> m_pedestal_in{"m_pedestal_in"};
    Input<std::int16_t> m_pedestal_out{"m_pedestal_out"};
    Input<Buffer<std::uint16_t, 1>> DesatW1_LUT{"DesatW1_LUT"};
    Input<Buffer<std::uint16_t, 1>> DesatW2_LUT{"DesatW2_LUT"};
    Output<Buffer<std::uint16_t, 2>> pOut{"pOut"};

    void generate() {
        // An output has no shape to ask for until it is defined; a buffer of the same name stands in for it.
        const Region outputBlocks = blocksOf(ImageParam(UInt(16), 2, "pOut"));
        // Both halos count from the output, not from each other: for output blocks 0 to 9, raw
        // spans -2 to 11 and green -1 to 10.
        const Region rawBlocks = outputBlocks.grownBy(kRawHalo);
        const Region greenBlocks = outputBlocks.grownBy(kGreenHalo);

        const Expr firstBand = bandOffset(y_start);
        const RawReader reader = {input, rawBlocks};
        // The white balance counts its seed bands from the start of the call, so y_start does not
        // move them, while the green and colour dithers add it through firstBand.
        const UnitDither balanceDither = {h_lfsr, m_v_seed_wb, 0, rawBlocks, unitOrigin(order)};
        const UnitDither greenDither = {h_lfsr, v_seed_g, firstBand, greenBlocks, unitOrigin(order)};
        const OutputDither outputDither = {h_lfsr, v_seed_c1, v_seed_c2, firstBand, outputBlocks};

        // Any scalar could carry the footprint.
        const Expr footprint = footprintOf(reader) + footprintOf(balanceDither) + footprintOf(greenDither);
        // Only a mode of exactly 1 turns flat detection on. With any other value every flag is 0,
        // and green is then interpolated everywhere. The output dither adds nothing to the
        // footprint, because its reads are not clamped and bounds inference sees them directly.
        const Expr detectFlat = alsoRequiring(footprint, flat_detect_mode) == 1;

        Stages stages;
        stages.raw = blockPlanes(reader);
        const Samples raw = samplesOf(stages.raw);

        stages.balanced = whiteBalance(raw, inOrder<Expr>(order, m_wb_r, m_wb_b), balanceDither);
        const Samples balanced = samplesOf(stages.balanced);

        // Flatness is judged on the raw samples, before gain and dither, so the curves are indexed
        // by raw level.
        stages.flat =
            flatGroups(raw, {Flat_LUT_G, inOrder<ImageParam>(order, Flat_LUT_R, Flat_LUT_B)}, detectFlat);

        stages.green = estimateGreen(balanced, stages.flat, greenDither, directionTuning(), greenTuning());
        const Samples green = samplesOf(stages.green);

        // Groups 1 and 2 are the upper-right and lower-left ones, whichever colour they hold. The
        // differences are expressions rather than a stage, so the weights and the colour each work
        // them out from balanced and green.
        const Chroma<Samples> differences = {colourDifferences(balanced, green, 1),
                                             colourDifferences(balanced, green, 2)};
        stages.desat = desaturationWeights(green, differences, DesatW1_LUT, DesatW2_LUT);

        // The inverse gains must go through the same order as the gains above, or red would be
        // divided by the gain of blue.
        stages.colour = reconstructColour(green, differences, weightsOf(stages.desat),
                                          inOrder<Expr>(order, t_iwb_r, t_iwb_b), outputDither);

        const Var x("x");
        const Var y("y");
        pOut(x, y) = interleaved(stages.colour, x, y);
        stages.output = pOut;

        // Each condition is tested at run time and says when a stage can do without its clamps.
        // Colour has none, since its dither is read unclamped.
        const FastPaths fastPaths = {.raw = reader.needsNoClamp(),
                                     .balanced = balanceDither.needsNoClamp(),
                                     .flat = startAtZero(Flat_LUT_G, Flat_LUT_R, Flat_LUT_B),
                                     .green = greenDither.needsNoClamp(),
                                     .desat = startAtZero(DesatW1_LUT, DesatW2_LUT)};
        scheduleStages(stages, fastPaths, get_target());
        // The pipeline takes ownership of the pass and deletes it. The call has to follow the
        // definition of pOut, from which the pipeline is made.
        get_pipeline().add_custom_lowering_pass(new lowering::SharedLoopBodies);
    }

private:
    // The two difference ratios bound an open interval. With 256 and 1024, halves of 300 and 100
    // count as different, because 300 lies between 200 and 800.
    DirectionTuning directionTuning() const {
        return {.sharedWeight = m_sharech_wmult,
                .interWeight = m_interch_wmult,
                .intraWeight = m_intrach_wmult,
                .differentAbove = m_half_dir_diff_th,
                .differentBelow = m_half_dir_diff_max,
                .alikeBelow = m_half_dir_same_th,
                .strongAbove = m_half_dir_str_sum,
                .favour = m_half_dir_hv_power};
    }

    // The saddle shift is signed: a gain of 3 means 3/4 at a shift of 2, but 6 at a shift of -1.
    GreenTuning greenTuning() const {
        return {.slopeGain = m_GhpfHVg, .saddleGain = m_GhpfSBg, .saddleShift = m_GhpfRShift};
    }
};

}  // namespace quarnix::pipeline

// The macro has to stand at global scope, hence the qualified class name.
HALIDE_REGISTER_GENERATOR(quarnix::pipeline::RemosaicGenerator, remosaic)
