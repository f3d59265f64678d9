/*
 * Runs one job in numbered parts, part 0 on the caller and the others on POSIX threads. Each part
 * has a record on the caller's stack that carries the job to the thread and an exception back.
 */
#include "base/parallel.h"

#include <pthread.h>

#include <array>
#include <cassert>
#include <exception>
#include <span>

namespace quarnix {
namespace {

// Android's default. glibc's 8 MB stacks overflow its stack cache and make every start four times dearer.
constexpr std::size_t kStackSize = 1 << 20;

struct Part {
    const std::function<void(int)>* job = nullptr;
    int index = 0;
    pthread_t thread{};
    bool hasThread = false;
    std::exception_ptr failure;
};

void* runPart(void* argument) {
    Part& part = *static_cast<Part*>(argument);
    try {
        (*part.job)(part.index);
    } catch (...) {
        // An exception that left a thread's start function would end the process, so it is kept
        // until the caller can rethrow it.
        part.failure = std::current_exception();
    }
    return nullptr;
}

}  // namespace

void runParts(int parts, const std::function<void(int part)>& job) {
    assert(1 <= parts && parts <= kMaxParts);
    std::array<Part, kMaxParts> storage;
    const std::span all = std::span(storage).first(parts);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStackSize);
    for (int index = 0; index < parts; ++index) {
        Part& part = all[index];
        part.job = &job;
        part.index = index;
        part.hasThread = index > 0 && pthread_create(&part.thread, &attributes, runPart, &part) == 0;
    }
    pthread_attr_destroy(&attributes);

    // These parts run before the joins, so that the caller works while the threads do.
    for (Part& part : all) {
        if (!part.hasThread) {
            runPart(&part);
        }
    }
    // Every thread is joined before any rethrow, as unwinding would destroy the records that the
    // threads still use.
    for (const Part& part : all) {
        if (part.hasThread) {
            pthread_join(part.thread, nullptr);
        }
    }
    for (const Part& part : all) {
        if (part.failure) {
            std::rethrow_exception(part.failure);
        }
    }
}

}  // namespace quarnix
