// On a phone the library writes to the system log. Here it writes to the terminal, unless this catches it.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// Diverts standard output and standard error while it lives.
class LibraryLog {
public:
    LibraryLog();
    ~LibraryLog();
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;

    // The first line so far that is more than information, without its tag; empty if there is none.
    std::string firstComplaint();

private:
    std::FILE* file_;
    int savedOut_;
    int savedError_;
};

}  // namespace host
