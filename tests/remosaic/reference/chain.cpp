/*
 * Runs the converter's reference stages over one padded plane and returns the frame with the
 * direction codes and smoothed weights behind it. Each stage reads planes that earlier ones wrote,
 * so the calls must keep their order.
 */
#include "remosaic/reference/chain.h"

namespace quarnix::test {

void prepare(Converter& converter, int width, int height) {
    converter.m_width = width;
    converter.m_height = height;
    // The margin must be set beforehand, and RunHAL has to come last because the window offsets
    // depend on the padded width.
    converter.m_pad_width = width + 2 * converter.m_margin;
    converter.m_pad_height = height + 2 * converter.m_margin;
    converter.RunHAL();
}

ChainResult runChain(Converter& converter, testkit::Image padded) {
    prepare(converter, padded.width - 2 * converter.m_margin, padded.height - 2 * converter.m_margin);

    // Planes start out as nonsense, which shows in the frame if a stage reads what no other has written.
    const std::vector<std::int16_t> unwritten(padded.samples.size(), 12345);
    ChainResult result = {std::vector<std::uint8_t>(unwritten.size(), 99), unwritten,
                          testkit::Image(converter.m_width, converter.m_height)};
    std::vector green = unwritten;
    std::vector u = unwritten;
    std::vector v = unwritten;
    std::vector smoothed = unwritten;
    std::uint8_t* codes = result.codes.data();
    // White balance overwrites padded through this pointer, so flat detection has to read the raw
    // samples first. It also precedes CalDir_coarse, which skips groups already marked flat.
    auto* balanced = reinterpret_cast<std::int16_t*>(padded.data());

    if (converter.flat_detect_mode == 1) {
        converter.FlatDetection_dev(codes, padded.data());
    }
    converter.WBGainProc(balanced);
    converter.CalDir_coarse(codes, balanced);
    converter.EstGUV_onRB(codes, balanced, green.data(), u.data(), v.data());
    converter.Interpolation_UV(u.data(), v.data());
    converter.GetDesatW(result.weights.data(), u.data(), v.data(), green.data());
    converter.boxfilter(smoothed.data(), result.weights.data());
    converter.EstRGB(result.frame.data(), green.data(), u.data(), v.data(), nullptr, smoothed.data());
    return result;
}

}  // namespace quarnix::test
