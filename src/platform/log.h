// The library's log lines, formatted as by printf.
#pragma once

namespace quarnix {

[[gnu::format(printf, 1, 2)]] void logInfo(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void logError(const char* format, ...);

}  // namespace quarnix
