#include "camera.h"

namespace host {

Camera::Camera(const Run4pixelproc_input& frameSettings, const Port_params& tuning,
               std::span<std::uint8_t> calibration, std::span<std::uint8_t> defectPages)
    : frame_(frameSettings),
      tuning_(tuning),
      gainMaps_(std::size_t{1} * tuning.ggc_planes * tuning.ggc_blocks_y * tuning.ggc_blocks_x),
      defectPages_(defectPages.size()) {
    Initialization_input input{};
    input.iWidth = frame_.iWidth;
    input.iHeight = frame_.iHeight;
    input.pix_order = frame_.pix_order;
    // Any packed format will do: set-up only needs to know whether frames will be packed.
    input.output_pack_type = frame_.output_pack_type > PACK_TYPE_16BIT ? PACK_TYPE_RAW10 : PACK_TYPE_16BIT;
    input.ggc_unity_gain = calibration.empty() ? 1 : 0;
    input.eeprom_data = calibration.data();
    input.eeprom_size = static_cast<int>(calibration.size());
    input.otp_data = defectPages.data();
    input.otp_size = static_cast<int>(defectPages.size());

    Initialization_output output{};
    output.ggc_gain_map = gainMaps_.data();
    output.otp_data = defectPages_.data();
    Initialize_run4pixel(&input, &tuning_, &output);

    // The library does not remember what it wrote at set-up; every frame brings it back.
    frame_.pd_gain_map = output.ggc_gain_map;
    frame_.otp_data = output.otp_data;
    frame_.otp_size = input.otp_size;
}

Camera::~Camera() {
    DeInitialize_run4pixel();
}

bool Camera::process(std::span<std::uint8_t> input, std::span<std::uint8_t> output) {
    frame_.input_buffer = input.data();
    Run4pixelproc_v2_output destination{output.data()};
    Run4pixelproc_v2(&frame_, &tuning_, &destination);
    return frame_.reported_status == 0;
}

}  // namespace host
