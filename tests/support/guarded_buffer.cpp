/*
 * Maps whole pages between two inaccessible ones, opens only the middle for access and puts the
 * requested bytes at its very end.
 */
#include "support/guarded_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <new>

namespace quarnix::test {

GuardedBuffer::GuardedBuffer(std::size_t size, std::uint8_t fill) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t usable = (size + page - 1) / page * page;
    void* start = mmap(nullptr, usable + 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        throw std::bad_alloc();
    }
    mapping_ = {static_cast<std::uint8_t*>(start), usable + 2 * page};
    mprotect(&mapping_[page], usable, PROT_READ | PROT_WRITE);
    // With 4096-byte pages, 100 bytes start at offset 8092 and end at 8192, where the closing page
    // begins. An underrun first crosses 3996 accessible bytes.
    bytes_ = mapping_.subspan(page + usable - size, size);
    std::fill(bytes_.begin(), bytes_.end(), fill);
}

GuardedBuffer::~GuardedBuffer() {
    munmap(mapping_.data(), mapping_.size());
}

}  // namespace quarnix::test
