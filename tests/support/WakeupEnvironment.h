// The wake-up singletons (the image readers among them) exist between WakeUpAll and CalmDownAll,
// as in the program. A test executable that needs them registers this environment once:
//
//   testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);
#pragma once

#include <gtest/gtest.h>

namespace TESTS {

class WAKEUP_ENVIRONMENT : public testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
};

} // namespace TESTS
