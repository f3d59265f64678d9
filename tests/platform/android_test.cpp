/*
 * Log calls and property reads end in the doubles defined here, which append each formatted log
 * line to the shared vector logged and answer a single property name with a value.
 */
#include <gmock/gmock.h>

#include <cstdarg>
#include <cstring>

#include "platform/log.h"
#include "platform/platform.h"

namespace {
std::vector<std::string> logged;
}

// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
    char text[256];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    logged.push_back(std::to_string(priority) + " " + tag + " " + text);
    return 1;
}

extern "C" int __system_property_get(const char* name, char* value) {
    // The width of 91 gives 90 zeros and a 7, 92 bytes with the terminator. sprintf returns the
    // length 91, while another name gets 0 and leaves value unwritten.
    return std::strcmp(name, "longest") == 0 ? std::sprintf(value, "%091d", 7) : 0;
}
// NOLINTEND(bugprone-reserved-identifier)

TEST(Android, LogLinesKeepTheirPriorityTagAndText) {
    quarnix::logInfo("%d%% of %s\n", 5, "%s");
    quarnix::logError("bad");
    EXPECT_THAT(logged, testing::ElementsAre("4 RemosaicAlgorithm 5% of %s\n", "6 RemosaicAlgorithm bad"));
}

TEST(Android, PropertiesAreReadWhole) {
    EXPECT_EQ(quarnix::platform::systemProperty("longest"), std::string(90, '0') + "7");
    EXPECT_EQ(quarnix::platform::systemProperty("absent"), "");
}
