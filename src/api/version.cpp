// How the library identifies itself, its log level and its latency line.
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/context.h"
#include "platform/log.h"
#include "platform/platform.h"
#include "quarnix/quarnix.h"

using namespace quarnix;

namespace {

constexpr const char* kVersion = "181129_5b9e3fa7";
constexpr const char* kBuildType = "unknown";
// The array is longer than its text and filled up with zeros; readers stop at the first zero.
constexpr char kLabel[70] = "Quarnix_RCP_optimized";

}  // namespace

int System_LogInit() {
    const std::string level = platform::systemProperty("vendor.remosaic.algo.loglevel");
    // A property that is not set gives level 4, while one whose text does not begin with a number
    // gives 0, as atoi does.
    LoggingMacro = std::atoi(level.empty() ? "4" : level.c_str());
    return LoggingMacro;
}

void PrintAlgoVersion() {
    logInfo("version : %s", kVersion);
    logInfo("type : %s", kBuildType);
    logInfo("Remosaic algorithm version: %s\n", kLabel);
}

void GetAlgoVersion(char* buffer, unsigned long size) {
    if (size > 0) {
        // Cuts the label to fit and always ends it: copy returns the number of characters it
        // wrote, which is where the zero goes. With size 8, seven characters fit, giving "Quarnix"
        // and a zero at index 7.
        buffer[std::string_view(kLabel).copy(buffer, size - 1)] = '\0';
    }
}

double PrintElapsedTime(long t0, long t1, char* name) {
    // Subtracts as unsigned, where wrapping is defined and signed overflow would not be. From
    // 1000000 to 1250000 is 250000 microseconds, logged as 0.250s and returned as 0.25.
    const auto microseconds =
        static_cast<long>(static_cast<unsigned long>(t1) - static_cast<unsigned long>(t0));
    const double seconds = static_cast<double>(microseconds) * 1e-6;
    logInfo("%s latency: %3.3fs\n", name, seconds);
    return seconds;
}
