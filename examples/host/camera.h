// All that a camera process has to do to use Quarnix.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "quarnix/quarnix.h"

namespace host {

// Holds the library's one context for as long as it lives.
class Camera {
public:
    // `frameSettings` gives the size, formats and gains of the frames to come. The calibration block and the
    // defect pages are read from the camera module, and are not needed afterwards.
    Camera(const Run4pixelproc_input& frameSettings, const Port_params& tuning,
           std::span<std::uint8_t> calibration, std::span<std::uint8_t> defectPages);
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    // Returns false if the library did not make a Bayer frame; its log says why.
    bool process(std::span<std::uint8_t> input, std::span<std::uint8_t> output);

private:
    Run4pixelproc_input frame_;
    Port_params tuning_;
    std::vector<std::uint16_t> gainMaps_;
    std::vector<std::uint8_t> defectPages_;
};

}  // namespace host
