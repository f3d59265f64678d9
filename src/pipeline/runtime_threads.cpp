// Takes the place of two weak functions of the Halide runtime. Its own ignore a thread that cannot be
// started, and crash when they join it at unload.
//
// The runtime copes with a null thread: the caller of a parallel loop runs whatever no worker takes, and the
// profiler tries again on the next frame.
#include <HalideRuntime.h>

#include <exception>
#include <memory>
#include <thread>

halide_thread* halide_spawn_thread(void (*f)(void*), void* closure) {
    try {
        return reinterpret_cast<halide_thread*>(new std::thread(f, closure));
    } catch (const std::exception&) {
        return nullptr;
    }
}

void halide_join_thread(halide_thread* handle) {
    if (const std::unique_ptr<std::thread> thread{reinterpret_cast<std::thread*>(handle)}) {
        thread->join();
    }
}
