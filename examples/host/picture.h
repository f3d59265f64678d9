// A picture of what the library did to a frame.
#pragma once

#include <filesystem>

#include "quarnix/records.h"
#include "testkit/image.h"

namespace host {

// Writes a PNG with the input on the left and the output on the right. Above is the crop around (y, x),
// developed by plain interpolation; below are the samples at its centre, in the colours of their filters.
void writeBeforeAndAfter(const std::filesystem::path& path, const Run4pixelproc_input& settings,
                         const quarnix::testkit::Image& before, const quarnix::testkit::Image& after, int y,
                         int x);

}  // namespace host
