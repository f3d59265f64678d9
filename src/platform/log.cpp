/*
 * Formats a message into a fixed stack buffer and hands it to the platform's log under one tag;
 * the two public functions differ only in priority.
 */
#include "platform/log.h"

#include <array>
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace quarnix {
namespace {

constexpr const char* kTag = "RemosaicAlgorithm";

[[gnu::format(printf, 2, 0)]] void log(platform::LogPriority priority, const char* format,
                                       std::va_list arguments) {
    // vsnprintf cuts a longer message to 1023 characters and still terminates it.
    std::array<char, 1024> text;
    std::vsnprintf(text.data(), text.size(), format, arguments);
    platform::writeLog(priority, kTag, text.data());
}

}  // namespace

void logInfo(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log(platform::LogPriority::kInfo, format, arguments);
    va_end(arguments);
}

void logError(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    log(platform::LogPriority::kError, format, arguments);
    va_end(arguments);
}

}  // namespace quarnix
