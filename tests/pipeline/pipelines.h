// Both pipelines, as the parameters of a test.
#pragma once

#include <gtest/gtest.h>

#include "bayer_v13kq8.h"
#include "bayer_v13kq8_bo3.h"
#include "call.h"

namespace quarnix::test {

class EachOrder : public testing::TestWithParam<int> {
protected:
    static int order() { return GetParam(); }

    static Pipeline pipeline() {
        return order() == 0 ? Pipeline{bayer_v13kq8_argv, bayer_v13kq8_metadata}
                            : Pipeline{bayer_v13kq8_bo3_argv, bayer_v13kq8_bo3_metadata};
    }
};

}  // namespace quarnix::test
