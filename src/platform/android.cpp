/*
 * Passes log lines and property look-ups straight to Android's own C functions, declared here by
 * hand.
 */
#include "platform/platform.h"

#include <array>

// NOLINTBEGIN(bugprone-reserved-identifier): the platform's own names.
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...);
extern "C" int __system_property_get(const char* name, char* value);
// NOLINTEND(bugprone-reserved-identifier)

namespace quarnix::platform {

void writeLog(LogPriority priority, const char* tag, const char* text) {
    // Going through %s keeps a percent sign in the text from being read as a conversion.
    __android_log_print(static_cast<int>(priority), tag, "%s", text);
}

std::string systemProperty(const char* name) {
    constexpr std::size_t kMaxValueLength = 92;
    // Zeroed, so a look-up that writes nothing yields an empty string.
    std::array<char, kMaxValueLength> value{};
    __system_property_get(name, value.data());
    return value.data();
}

}  // namespace quarnix::platform
