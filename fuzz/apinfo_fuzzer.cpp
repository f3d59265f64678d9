// Parses arbitrary bytes as an AP-info text. Whatever it yields must survive a dump and another parse.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "quarnix/apinfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One in-memory file serves all runs; opening its path for writing truncates it, so no bytes
    // of a longer earlier input remain.
    static const std::string path = "/proc/self/fd/" + std::to_string(memfd_create("apinfo", 0));
    std::ofstream(path).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    Run4pixelproc_input frame{};
    ISP_info isp{};
    try {
        Run4pixelProc_parseAPinfo(path.c_str(), &frame, &isp);
    } catch (const std::invalid_argument&) {
        return 0;
    } catch (const std::out_of_range&) {
        return 0;
    }

    ISP_info again{};
    // `again` starts as zeros, so a field that the dump left out would differ unless it was 0.
    // ISP_info is all 32-bit integers without padding, so memcmp compares values alone.
    if (Run4pixelProc_dumpAPinfo(path.c_str(), &frame, &isp) != 1 ||
        Run4pixelProc_parseAPinfo(path.c_str(), nullptr, &again) != 1 ||
        std::memcmp(&isp, &again, sizeof(isp)) != 0) {
        std::abort();
    }
    return 0;
}
