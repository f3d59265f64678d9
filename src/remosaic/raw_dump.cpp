// The converter's debug dumps.
#include <fstream>

#include "base/plane.h"
#include "remosaic/converter.h"

using namespace quarnix;

// Writes bare samples in the machine's byte order, row by row, without the margin on each side. A
// plane of 100 by 60 with a margin of 8 leaves 84 by 44 samples, or 7392 bytes.
int QRX_Bayer_Converter_v13kq8_core_opt::rawFileWrite(std::uint16_t* plane, char* path, int pitch, int rows,
                                                      int margin) {
    std::ofstream file(path, std::ios::binary);
    // A negative margin, or one that leaves no samples, produces an empty file and still counts as
    // success if the file opens.
    if (margin >= 0 && std::min(pitch, rows) > 2 * std::int64_t{margin}) {
        const Plane image = Plane(plane, pitch, rows).interior(margin);
        for (int y = 0; y < image.height() && file; ++y) {
            const std::span bytes = std::as_bytes(image.row(y));
            file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
        }
    }
    // Closing flushes the buffered bytes, so a write that fails this late still shows in the
    // result.
    file.close();
    return file ? 1 : 0;
}

int QRX_Bayer_Converter_v13kq8_core_opt::rawFileWrite(std::int16_t* plane, char* path, int pitch, int rows,
                                                      int margin) {
    // The bits are written unchanged, so negative samples appear in two's complement.
    return rawFileWrite(reinterpret_cast<std::uint16_t*>(plane), path, pitch, rows, margin);
}

int QRX_Bayer_Converter_v13kq8_core_opt::rawFileWrite(std::uint16_t* plane, char* path, int width,
                                                      int height) {
    return rawFileWrite(plane, path, width, height, 0);
}

int QRX_Bayer_Converter_v13kq8_core_opt::rawFileWrite(std::int16_t* plane, char* path, int width,
                                                      int height) {
    return rawFileWrite(plane, path, width, height, 0);
}
