// Catches what the library says while an action runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quarnix::test {

// The log lines, each as its priority, a space and its text: "4 remosaic v13kq8".
std::vector<std::string> logOf(const std::function<void()>& action);

std::string stdoutOf(const std::function<void()>& action);

}  // namespace quarnix::test
