// The two things the library asks of the operating system beyond POSIX. android.cpp passes them on to the
// platform; desktop.cpp stands in for it elsewhere.
#pragma once

#include <string>

namespace quarnix::platform {

enum class LogPriority { kInfo = 4, kError = 6 };

void writeLog(LogPriority priority, const char* tag, const char* text);

// Empty when the property is absent.
std::string systemProperty(const char* name);

}  // namespace quarnix::platform
