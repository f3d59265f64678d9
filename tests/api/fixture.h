// A small shot wired up for the entry points, and a context that is torn down after each test.
#pragma once

#include <gmock/gmock.h>

#include "api/cancel.h"
#include "api/context.h"
#include "support/capture.h"
#include "testkit/rig.h"
#include "testkit/scene.h"

namespace quarnix::test {

class ApiTest : public testing::Test {
protected:
    static constexpr int kWidth = 224;
    static constexpr int kHeight = 72;

    void TearDown() override {
        DeInitialize_run4pixel();
        Algo_base::spflash_status = nullptr;
    }

    static testkit::Image workPlane() {
        testkit::Image plane(kWidth + 32, kHeight + 32);
        std::copy_n(pTmpOutBuffer0, plane.samples.size(), plane.data());
        return plane;
    }

    testkit::Shot shot = testkit::shootChart(kWidth, kHeight);
    testkit::Rig rig{shot};
    int cancelWord = 0;
};

}  // namespace quarnix::test
