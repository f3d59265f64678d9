/*
 * Copies a shot's settings and tables, encodes its mosaic and points the library's records at the
 * resulting buffers. Members are initialised in their declared order, so `tuning` and `frame` are
 * ready when buffer sizes are worked out from them. The records hold bare pointers, so a vector
 * that is resized later must be wired up again.
 */
#include "testkit/rig.h"

#include <algorithm>

namespace quarnix::testkit {

Rig::Rig(const Shot& shot)
    : tuning(shot.tuning),
      frame(shot.settings),
      calibration(shot.calibration),
      sensorPages(shot.defectPages),
      copiedPages(sensorPages.size(), kUntouched),
      gainMaps(std::size_t{1} * tuning.ggc_planes * tuning.ggc_blocks_y * tuning.ggc_blocks_x),
      inputBytes(encodeRaw(shot.mosaic, inputLayout(frame))),
      outputBytes(outputLayout(frame).size(), kUntouched) {
    setUpInput.iWidth = frame.iWidth;
    setUpInput.iHeight = frame.iHeight;
    setUpInput.pix_order = frame.pix_order;
    setUpInput.output_pack_type = outputLayout(frame).type;
    setUpInput.eeprom_data = calibration.data();
    setUpInput.eeprom_size = static_cast<int>(calibration.size());
    setUpInput.otp_data = sensorPages.data();
    setUpInput.otp_size = frame.otp_size = static_cast<int>(sensorPages.size());
    // Set-up and frame share these two buffers: what setUp() writes there is what runFrame() is
    // given.
    setUpOutput.otp_data = frame.otp_data = copiedPages.data();
    setUpOutput.ggc_gain_map = frame.pd_gain_map = gainMaps.data();
    frame.input_buffer = inputBytes.data();
    output.output_buffer = outputBytes.data();
}

bool Rig::outputIsUntouched() const {
    return std::ranges::all_of(outputBytes, [](std::uint8_t byte) { return byte == kUntouched; });
}

}  // namespace quarnix::testkit
