// Sanitizer builds only. LeakSanitizer's own check runs while the process exits, when the graphics
// driver winds its worker threads down; a thread caught halfway through that now and then makes the
// check itself crash. So every test program runs the check once its last test is done, with every
// thread at rest. It finds what the check at the exit would: whatever is still alive then is held
// by something that outlives the tests, or by nothing at all.
#if defined(__SANITIZE_ADDRESS__)
#include <gtest/gtest.h>

#include <sanitizer/lsan_interface.h>

namespace {

class LEAK_CHECK_AT_END : public testing::Environment {
public:
    void TearDown() override { __lsan_do_leak_check(); }
};

// An environment torn down after this one only gives back what statics hold, which is no leak.
testing::Environment* const leakCheck = testing::AddGlobalTestEnvironment(new LEAK_CHECK_AT_END);

} // namespace
#endif
