// The library's whole life in a process that loads it by hand, and that may be out of threads.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cerrno>

#include "testkit/rig.h"

namespace {

// Of every four attempts to start a thread, this many fail.
int failuresInFour = 0;
int attempts = 0;

template <typename Function>
Function* lookUp(void* library, const char* name) {
    return reinterpret_cast<Function*>(dlsym(library, name));
}

std::vector<std::uint8_t> loadRunAndUnload(const quarnix::testkit::Shot& shot) {
    quarnix::testkit::Rig rig(shot);
    void* const library = dlopen(LIBRARY_PATH, RTLD_NOW);
    if (library == nullptr) {
        throw std::runtime_error(dlerror());
    }
    lookUp<decltype(Initialize_run4pixel)>(library, "Initialize_run4pixel")(&rig.setUpInput, &rig.tuning,
                                                                            &rig.setUpOutput);
    lookUp<decltype(Run4pixelproc_v2)>(library, "Run4pixelproc_v2")(&rig.frame, &rig.tuning, &rig.output);
    lookUp<decltype(DeInitialize_run4pixel)>(library, "DeInitialize_run4pixel")();
    dlclose(library);
    EXPECT_EQ(dlopen(LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "the library is still loaded";
    EXPECT_FALSE(rig.outputIsUntouched());
    return rig.outputBytes;
}

}  // namespace

extern "C" QUARNIX_EXPORT int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                             void* (*start)(void*), void* argument) noexcept {
    if (attempts++ % 4 < failuresInFour) {
        return EAGAIN;
    }
    return lookUp<decltype(pthread_create)>(RTLD_NEXT, "pthread_create")(thread, attributes, start, argument);
}

TEST(Reload, GivesTheSameFrameHoweverManyThreadsStart) {
    quarnix::testkit::Shot shot = quarnix::testkit::shootChart(400, 312);
    // These two pairs read each other across block rows, so the AF workers depend on one another.
    shot.tuning.af_pattern[0].y = 0;
    shot.tuning.af_pattern[3] = {1, 14, 3};

    const std::vector<std::uint8_t> expected = loadRunAndUnload(shot);
    EXPECT_GT(attempts, 50) << "the library's threads do not start through this file";
    for (failuresInFour = 0; failuresInFour <= 4; failuresInFour += 2) {
        EXPECT_TRUE(loadRunAndUnload(shot) == expected) << failuresInFour;
    }
}
