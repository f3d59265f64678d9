// The Halide runtime's workers and its profiler outlive a frame, and have to go when the library does.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "call.h"

namespace quarnix::test {
namespace {

std::vector<std::uint16_t> loadRunAndUnload(const std::string& name) {
    void* const library = dlopen(LIBRARY_PATH, RTLD_NOW);
    if (library == nullptr) {
        ADD_FAILURE() << dlerror();
        return {};
    }
    EXPECT_NE(dlsym(library, name.c_str()), nullptr);
    const Pipeline pipeline = {
        reinterpret_cast<decltype(Pipeline::argv)>(dlsym(library, (name + "_argv").c_str())),
        reinterpret_cast<decltype(Pipeline::metadata)>(dlsym(library, (name + "_metadata").c_str()))};

    PipelineCall call(200, 230);
    EXPECT_EQ(call.run(pipeline), 0);
    EXPECT_EQ(dlclose(library), 0);
    EXPECT_EQ(dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is still loaded";
    // A thread that was left behind now wakes in unmapped code.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return call.outputSamples();
}

// While it lives, every new thread asks for a stack that cannot be had.
class NoNewThreads {
public:
    NoNewThreads() {
        pthread_getattr_default_np(&usual_);
        pthread_attr_t impossible;
        pthread_attr_init(&impossible);
        pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
        pthread_setattr_default_np(&impossible);
        pthread_attr_destroy(&impossible);
    }
    ~NoNewThreads() {
        pthread_setattr_default_np(&usual_);
        pthread_attr_destroy(&usual_);
    }

private:
    pthread_attr_t usual_;
};

TEST(Unload, ThePipelinesRunAgainAfterIt) {
    for (const char* name : {"bayer_v13kq8", "bayer_v13kq8_bo3"}) {
        const auto first = loadRunAndUnload(name);
        EXPECT_TRUE(loadRunAndUnload(name) == first) << name;
    }
}

TEST(Unload, WorksWhenNoThreadCouldBeStarted) {
    const auto expected = loadRunAndUnload("bayer_v13kq8");
    const NoNewThreads noNewThreads;
    ASSERT_THROW(std::thread([] {}).join(), std::system_error);
    EXPECT_TRUE(loadRunAndUnload("bayer_v13kq8") == expected);
}

}  // namespace
}  // namespace quarnix::test
