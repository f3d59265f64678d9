// A tuning that works on real photographs.
#pragma once

#include "quarnix/tuning.h"

namespace quarnix::testkit {

// The white balance it was made for; 1024 = 1.0.
constexpr int kRedGain = 1824;
constexpr int kBlueGain = 1524;

// Every stage is on. The AF grid has as many 16x16 blocks of four pairs as fit the frame.
Port_params workingTuning(int width, int height);

}  // namespace quarnix::testkit
