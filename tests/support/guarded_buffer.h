// Memory that ends at an inaccessible page, so that one byte too far is a crash in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarnix::test {

class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t size, std::uint8_t fill = 0);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    std::span<std::uint8_t> bytes() const { return bytes_; }

    template <typename T = std::uint8_t>
    T* data() const {
        return reinterpret_cast<T*>(bytes_.data());
    }

private:
    std::span<std::uint8_t> mapping_;
    std::span<std::uint8_t> bytes_;
};

}  // namespace quarnix::test
