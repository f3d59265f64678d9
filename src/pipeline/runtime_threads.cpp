// Takes the place of two weak functions of the Halide runtime. Its own overlook that a thread could not be
// started, and at unload join whichever thread of the host has been given that identity since.
//
// The runtime can do without the thread: the caller of a parallel loop runs whatever no worker takes, and the
// profiler merely has no samples. Both stay exported, as the rest of the runtime is.
#include <HalideRuntime.h>

#include <exception>
#include <memory>
#include <thread>

#include "quarnix/export.h"

// A failure gives a handle too, because the profiler frees its records at unload only if it has one.
QUARNIX_EXPORT halide_thread* halide_spawn_thread(void (*f)(void*), void* closure) {
    std::thread* thread = nullptr;
    try {
        thread = new std::thread;
        *thread = std::thread(f, closure);
    } catch (const std::exception&) {
    }
    return reinterpret_cast<halide_thread*>(thread);
}

QUARNIX_EXPORT void halide_join_thread(halide_thread* handle) {
    const std::unique_ptr<std::thread> thread(reinterpret_cast<std::thread*>(handle));
    if (thread && thread->joinable()) {
        thread->join();
    }
}
