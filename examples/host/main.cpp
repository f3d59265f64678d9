// A stand-in for the camera process: runs one frame through Quarnix and shows the result.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera.h"
#include "library_log.h"
#include "picture.h"
#include "quarnix/apinfo.h"
#include "testkit/raw_lines.h"
#include "testkit/scene.h"
#include "testkit/shot.h"
#include "testkit/tuning.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace quarnix::testkit;

using Bytes = std::vector<std::uint8_t>;

// Odd, so that the sorted times have a middle one: times[21 / 2] is times[10], with ten on either
// side.
constexpr int kTimedFrames = 21;

[[noreturn]] void fail(const fs::path& file, const std::string& problem) {
    throw std::runtime_error(file.string() + ": " + problem);
}

Run4pixelproc_input readSettings(const fs::path& path) {
    // On Linux a directory can be opened as a stream, so the file type is checked too. With
    // unreadable files gone by here, a 0 from the parser is put down to a key that lacks values.
    if (!fs::is_regular_file(path) || !std::ifstream(path)) {
        fail(path, "cannot be read");
    }
    Run4pixelproc_input settings{};
    try {
        // The runtime_error from this fail is no logic_error, so it passes the handler below,
        // which is there for the parser's std::invalid_argument and std::out_of_range.
        if (Run4pixelProc_parseAPinfo(path.c_str(), &settings, nullptr) == 0) {
            fail(path, "a key has no value");
        }
    } catch (const std::logic_error&) {
        fail(path, "a value is not a number, or is too large");
    }
    // The record began as zeros, so a key that the text leaves out shows up here as 0, just like a
    // bad value.
    if (std::min({settings.iWidth, settings.iHeight, settings.wb_rgain, settings.wb_grgain,
                  settings.wb_bgain}) < 1) {
        fail(path, "needs a positive iWidth, iHeight, wb_rgain, wb_grgain and wb_bgain");
    }
    return settings;
}

Bytes readFrame(const fs::path& path, const RawLayout& layout) {
    std::ifstream file(path, std::ios::binary);
    if (!fs::is_regular_file(path) || !file) {
        fail(path, "cannot be read");
    }
    // A longer file is accepted, and the bytes past the layout's size are ignored.
    if (fs::file_size(path) < layout.size()) {
        fail(path, "has " + std::to_string(fs::file_size(path)) + " bytes, but the frame needs " +
                       std::to_string(layout.size()));
    }
    Bytes bytes(layout.size());
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes))) {
        fail(path, "cannot be read");
    }
    return bytes;
}

// The last line gets its padding too, as readers of raw files expect.
void writeFrame(const fs::path& path, Bytes bytes, const RawLayout& layout) {
    bytes.resize(layout.pitch() * layout.height);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    // Closing flushes the last buffered bytes, so the stream is tested after it; otherwise a full
    // disk could go unnoticed. A partial file is removed before the error is thrown.
    file.close();
    if (!file) {
        fs::remove(path);
        fail(path, "cannot be written");
    }
}

struct Conversion {
    Bytes output;
    double medianMilliseconds;
};

Conversion convert(Shot& shot, Bytes& input) {
    Bytes output(outputLayout(shot.settings).size());
    std::vector<double> times;

    // The log must come before the camera: it then catches the messages of set-up and, as locals
    // are destroyed in reverse order, also those of the camera's tear-down.
    LibraryLog log;
    Camera camera(shot.settings, shot.tuning, shot.calibration, shot.defectPages);
    for (int i = 0; i < kTimedFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!camera.process(input, output)) {
            // The exception copies the text while the log still exists. Unwinding then gives the
            // terminal back, so main's message is seen.
            throw std::runtime_error(log.firstComplaint());
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::ranges::sort(times);
    return {std::move(output), times[times.size() / 2]};
}

// Converts the frame, and writes the output and a picture of the area around `spot`. Returns the output.
Image convertAndShow(Shot& shot, Bytes& input, Pixel spot, const fs::path& folder) {
    // By the time convert returns, its log is gone, so the printf calls below reach the terminal
    // again.
    const auto [output, milliseconds] = convert(shot, input);
    const RawLayout layout = outputLayout(shot.settings);
    Image bayer = decodeRaw(output, layout);

    fs::create_directories(folder);
    writeBeforeAndAfter(folder / "before-after.png", shot.settings, shot.mosaic, bayer, spot.y, spot.x);
    writeFrame(folder / "output.raw", output, layout);
    std::printf("Wrote output.raw and before-after.png to %s\n", folder.c_str());
    std::printf("%d x %d in %.1f ms a frame (median of %d)\n", layout.width, layout.height, milliseconds,
                kTimedFrames);
    return bayer;
}

void convertBuiltInScene(const fs::path& folder) {
    Shot shot = shootChart(4000, 3000);
    const RawLayout layout = inputLayout(shot.settings);
    Bytes input = encodeRaw(shot.mosaic, layout);

    const Image bayer = convertAndShow(shot, input, shot.clusters.front().front(), folder);
    const Image truth = bayerFrame(chart, layout.width, layout.height, shot.settings.pix_order);
    std::printf("PSNR against the scene's true Bayer frame: %.1f dB\n", psnr(bayer, truth));

    // The folder exists by now, because convertAndShow creates it.
    writeFrame(folder / "input.raw", input, layout);
    if (Run4pixelProc_dumpAPinfo((folder / "input.txt").c_str(), &shot.settings, nullptr) == 0) {
        fail(folder / "input.txt", "cannot be written");
    }
    std::printf("The frame itself is there too, as input.raw with its AP-info text input.txt\n");
}

void convertFile(const fs::path& raw, const fs::path& text, const fs::path& folder) {
    Shot shot{};
    shot.settings = readSettings(text);
    const RawLayout layout = inputLayout(shot.settings);
    Bytes input = readFrame(raw, layout);
    shot.mosaic = decodeRaw(input, layout);

    // The text says nothing of the module's AF grid, calibration or defect pages.
    shot.tuning = workingTuning(layout.width, layout.height);
    // With no planes, Camera's gain map has 0 elements, and with the calibration left empty it
    // asks for unity gain.
    shot.tuning.af_enable = shot.tuning.ggc_planes = 0;
    convertAndShow(shot, input, {layout.height / 2, layout.width / 2}, folder);
}

}  // namespace
}  // namespace host

// Errors in either mode surface as exceptions and end here with status 1; a wrong number of
// arguments gives 2. The folder is the first argument in both forms.
int main(int argc, char** argv) try {
    if (argc == 2) {
        host::convertBuiltInScene(argv[1]);
    } else if (argc == 4) {
        host::convertFile(argv[2], argv[3], argv[1]);
    } else {
        std::fputs("usage: quarnix-host OUTPUT_FOLDER [FRAME.raw AP_INFO.txt]\n", stderr);
        return 2;
    }
    // Ahead of the report that a profiling build of the library prints when it is unloaded.
    return std::fflush(stdout) == 0 ? 0 : 1;
} catch (const std::exception& error) {
    std::fprintf(stderr, "quarnix-host: %s\n", error.what());
    return 1;
}
