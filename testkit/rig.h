// A host's records and buffers for one shot, wired up and open to tampering.
#pragma once

#include <cstdint>
#include <vector>

#include "quarnix/quarnix.h"
#include "testkit/raw_lines.h"
#include "testkit/shot.h"

namespace quarnix::testkit {

struct Rig {
    // What the buffers that the library fills hold at first.
    static constexpr std::uint8_t kUntouched = 0xA5;

    // Formats and sizes follow `shot.settings`. Every buffer is exactly as long as the records declare.
    explicit Rig(const Shot& shot);
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void setUp() { Initialize_run4pixel(&setUpInput, &tuning, &setUpOutput); }
    void runFrame() { Run4pixelproc_v2(&frame, &tuning, &output); }

    Image result() const { return decodeRaw(outputBytes, outputLayout(frame)); }
    bool outputIsUntouched() const;

    Port_params tuning;
    Initialization_input setUpInput{};
    Initialization_output setUpOutput{};
    Run4pixelproc_input frame;
    Run4pixelproc_v2_output output{};

    std::vector<std::uint8_t> calibration;
    std::vector<std::uint8_t> sensorPages;
    std::vector<std::uint8_t> copiedPages;
    std::vector<std::uint16_t> gainMaps;
    std::vector<std::uint8_t> inputBytes;
    std::vector<std::uint8_t> outputBytes;
};

}  // namespace quarnix::testkit
