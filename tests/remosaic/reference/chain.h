// The reference stages of the converter, run one after the other.
#pragma once

#include <cstdint>
#include <vector>

#include "remosaic/converter.h"
#include "testkit/image.h"

namespace quarnix::test {

using Converter = QRX_Bayer_Converter_v13kq8_core_opt;

struct ChainResult {
    std::vector<std::uint8_t> codes;  // the direction map, padded
    std::vector<std::int16_t> weights;
    testkit::Image frame;
};

// Sets the sizes as RunHW would, and derives the tables.
void prepare(Converter& converter, int width, int height);

ChainResult runChain(Converter& converter, testkit::Image padded);

}  // namespace quarnix::test
