// The base of tests that open real windows. CTest runs them again under xvfb-run with
// ORVANTA_WINDOW_TESTS=1, where a missing display is a failure; elsewhere they are skipped when
// there is no display.
#pragma once

#include <gtest/gtest.h>

namespace TESTS {

class DISPLAY_TEST : public testing::Test {
protected:
    void SetUp() override;
};

} // namespace TESTS
