// Away from Android the log is standard error, and a property is the environment variable of the same name.
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quarnix::platform {

void writeLog(LogPriority priority, const char* tag, const char* text) {
    const char level = priority == LogPriority::kError ? 'E' : 'I';
    std::fprintf(stderr, "%c/%s: %s%s", level, tag, text, std::string_view(text).ends_with('\n') ? "" : "\n");
}

std::string systemProperty(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace quarnix::platform
