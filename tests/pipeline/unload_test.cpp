// The Halide runtime's workers and its profiler outlive a frame, and have to go when the library does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <thread>

#include "call.h"

namespace quarnix::test {
namespace {

using namespace std::chrono_literals;
using Samples = std::vector<std::uint16_t>;

class LoadedLibrary {
public:
    LoadedLibrary() : handle_(dlopen(LIBRARY_PATH, RTLD_NOW)) {
        if (handle_ == nullptr) {
            throw std::runtime_error(dlerror());
        }
    }

    ~LoadedLibrary() {
        EXPECT_EQ(dlclose(handle_), 0);
        EXPECT_EQ(dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is still loaded";
        // A thread that was left behind now wakes in unmapped code.
        std::this_thread::sleep_for(10ms);
    }

    bool exports(const std::string& name) const { return dlsym(handle_, name.c_str()) != nullptr; }

    Samples run(const std::string& name) const {
        EXPECT_TRUE(exports(name)) << name;
        const Pipeline pipeline = {
            reinterpret_cast<decltype(Pipeline::argv)>(dlsym(handle_, (name + "_argv").c_str())),
            reinterpret_cast<decltype(Pipeline::metadata)>(dlsym(handle_, (name + "_metadata").c_str()))};
        PipelineCall call(200, 230);
        EXPECT_EQ(call.run(pipeline), 0);
        return call.outputSamples();
    }

private:
    void* handle_;
};

// From now on the kernel refuses the calling thread any new thread, as it does at a process limit.
bool refuseNewThreads() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 1, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {std::size(filter), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The runtime is exported whole, the two thread functions that the library replaces included.
TEST(Unload, ExportsThePipelinesAndTheRuntimeButNotTheLoopBodies) {
    const LoadedLibrary library;
    for (const std::string name : {"bayer_v13kq8", "bayer_v13kq8_bo3"}) {
        for (const char* suffix : {"", "_argv", "_metadata"}) {
            EXPECT_TRUE(library.exports(name + suffix)) << name + suffix;
        }
        EXPECT_FALSE(library.exports(name + "_par_for_pOut_s0_y_yo")) << name;
    }
    for (const char* name : {"halide_do_par_for", "halide_spawn_thread", "halide_join_thread"}) {
        EXPECT_TRUE(library.exports(name)) << name;
    }
}

TEST(Unload, ThePipelinesRunAgainAfterIt) {
    for (const char* name : {"bayer_v13kq8", "bayer_v13kq8_bo3"}) {
        const Samples first = LoadedLibrary().run(name);
        EXPECT_TRUE(LoadedLibrary().run(name) == first) << name;
    }
}

// The identity of a thread that failed to start goes to one of the next that the host starts.
TEST(Unload, WaitsForNoThreadThatCouldNotBeStarted) {
    const Samples expected = LoadedLibrary().run("bayer_v13kq8");

    auto library = std::make_unique<LoadedLibrary>();
    Samples samples;
    std::thread([&] {
        if (refuseNewThreads()) {
            samples = library->run("bayer_v13kq8");
        }
    }).join();
    if (samples.empty()) {
        GTEST_SKIP() << "system calls cannot be filtered here";
    }
    EXPECT_TRUE(samples == expected);

    std::promise<void> unloaded;
    const auto hostWork = [done = unloaded.get_future().share()] {
        EXPECT_EQ(done.wait_for(10s), std::future_status::ready) << "the unload waited for the host's thread";
    };
    const std::jthread hostThreads[] = {std::jthread(hostWork), std::jthread(hostWork)};
    library.reset();
    unloaded.set_value();
}

}  // namespace
}  // namespace quarnix::test
