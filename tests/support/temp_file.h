// A file of one test's own, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace quarnix::test {

class TempFile {
public:
    explicit TempFile(const std::string& content = "") : path_(testing::TempDir() + "quarnix-XXXXXX") {
        // mkstemp creates the file and writes its unique name over the Xs in path_, so the stream
        // below opens that same file by name.
        close(mkstemp(path_.data()));
        std::ofstream(path_, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(path_.c_str()); }
    // A copy would remove the file while the other object still names it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    char* path() { return path_.data(); }

    std::string content() const {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    std::string path_;
};

}  // namespace quarnix::test
