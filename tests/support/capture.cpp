/*
 * Runs an action while googletest captures one of the standard streams, and for standard error
 * splits the text into lines and swaps the log tag for a numeric priority.
 */
#include "support/capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

namespace quarnix::test {

std::vector<std::string> logOf(const std::function<void()>& action) {
    constexpr std::string_view kTag = "/RemosaicAlgorithm: ";
    testing::internal::CaptureStderr();
    action();
    std::istringstream text(testing::internal::GetCapturedStderr());

    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        // The tag follows one priority letter: "E/RemosaicAlgorithm: bad" becomes "6 bad", other
        // letters give 4, and untagged lines stay as they are.
        if (line.find(kTag) == 1) {
            line = (line[0] == 'E' ? "6 " : "4 ") + line.substr(1 + kTag.size());
        }
        lines.push_back(line);
    }
    return lines;
}

std::string stdoutOf(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
}

}  // namespace quarnix::test
