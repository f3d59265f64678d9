/*
 * Points standard output and standard error at one temporary file, and later points them back. The
 * constructor saves the old descriptors, firstComplaint rereads the file from its start, and the
 * destructor restores both streams before it closes the file.
 */
#include "library_log.h"

#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace host {
namespace {

// Returns a descriptor for where the stream went before.
int divert(std::FILE* stream, int destination) {
    // Text still in the stream's buffer belongs to the old destination, so it goes out before the
    // switch.
    std::fflush(stream);
    const int before = dup(fileno(stream));
    dup2(destination, fileno(stream));
    return before;
}

void restore(std::FILE* stream, int saved) {
    // divert hands back a duplicate of the temporary file's descriptor, which has no further use.
    close(divert(stream, saved));
    close(saved);
}

}  // namespace

LibraryLog::LibraryLog() : file_(std::tmpfile()) {
    if (file_ == nullptr) {
        throw std::runtime_error("cannot create a temporary file");
    }
    savedOut_ = divert(stdout, fileno(file_));
    savedError_ = divert(stderr, fileno(file_));
}

LibraryLog::~LibraryLog() {
    restore(stdout, savedOut_);
    restore(stderr, savedError_);
    std::fclose(file_);
}

std::string LibraryLog::firstComplaint() {
    constexpr std::string_view kErrorTag = "E/RemosaicAlgorithm: ";
    std::fflush(stdout);
    std::rewind(file_);
    for (char text[1024]; std::fscanf(file_, " %1023[^\n]", text) == 1;) {
        const std::string_view line = text;
        if (!line.starts_with("I/")) {
            return std::string(line.substr(line.starts_with(kErrorTag) ? kErrorTag.size() : 0));
        }
    }
    return {};
}

}  // namespace host
