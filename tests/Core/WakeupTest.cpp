#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Wakeup.h"
#include "support/FatalCapture.h"
#include "support/LogCapture.h"

namespace {

std::vector<std::string> events;

// A singleton that records its creation and destruction under its name.
template <int ID>
struct RECORDER {
    static const char* name;
    RECORDER() { events.push_back(std::string("create ") + name); }
    ~RECORDER() { events.push_back(std::string("destroy ") + name); }
};
template <int ID>
const char* RECORDER<ID>::name = "";

template <int ID>
void Name(const char* name)
{
    RECORDER<ID>::name = name;
}

// Every test wakes its holders up and calms them down again, so that the registry is gone when
// the holders leave scope.
class WakeupTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
};

} // namespace

TEST_F(WakeupTest, PrioritiesOrderCreationAndDestructionRunsInReverse)
{
    Name<1>("window classes 0");
    Name<2>("startup -6666");
    Name<3>("sockets -1000");
    Name<4>("algebra -666");
    WAKEUP<RECORDER<1>, 0> windowClasses;
    WAKEUP<RECORDER<2>, -6666> startup;
    WAKEUP<RECORDER<3>, -1000> sockets;
    WAKEUP<RECORDER<4>, -666> algebra;
    WakeUpAll();
    EXPECT_NE(startup.Get(), nullptr);
    const std::vector<std::string> created = events;
    events.clear();
    CalmDownAll();
    EXPECT_EQ(startup.Get(), nullptr);
    EXPECT_EQ(created, (std::vector<std::string>{"create startup -6666", "create sockets -1000",
                                                 "create algebra -666", "create window classes 0"}));
    EXPECT_EQ(events, (std::vector<std::string>{"destroy window classes 0", "destroy algebra -666",
                                                "destroy sockets -1000", "destroy startup -6666"}));
}

TEST_F(WakeupTest, EqualPrioritiesComeUpInOrderThenRegistration)
{
    Name<11>("GIF");
    Name<12>("BMP");
    Name<13>("JPEG");
    Name<14>("PNG");
    Name<15>("TGA");
    Name<16>("window classes");
    WAKEUP<RECORDER<11>, 0> gif;
    WAKEUP<RECORDER<12>, 0> bmp;
    WAKEUP<RECORDER<13>, 0> jpeg;
    WAKEUP<RECORDER<14>, 0> png;
    WAKEUP<RECORDER<15>, 0> tga;
    // Registered last (as a later translation unit might be), placed first by its ORDER.
    WAKEUP<RECORDER<16>, 0, -1> windowClasses;
    WakeUpAll();
    CalmDownAll();
    EXPECT_EQ(events, (std::vector<std::string>{"create window classes", "create GIF", "create BMP", "create JPEG",
                                                "create PNG", "create TGA", "destroy TGA", "destroy PNG",
                                                "destroy JPEG", "destroy BMP", "destroy GIF",
                                                "destroy window classes"}));
}

TEST_F(WakeupTest, RegistryLogsItsStartAndFinish)
{
    // Start from an empty registry: wake up and calm down whatever registered before.
    WakeUpAll();
    CalmDownAll();
    TESTS::FATAL_CAPTURE freshLog;
    TESTS::LOG_CAPTURE log;
    {
        WAKEUP<RECORDER<21>, 0> holder;
        WakeUpAll();
        CalmDownAll();
    }
    const std::string console = log.Text();
    EXPECT_EQ(console.rfind("wakeup: started\n", 0), 0u) << console;
    EXPECT_EQ(console.substr(console.size() - 15), "wakeup: finish\n") << console;
}

TEST_F(WakeupTest, CreatingTwiceOrDestroyingNothingIsFatal)
{
    WAKEUP<RECORDER<31>, 0> holder;
    WakeUpAll();
    EXPECT_EQ(TESTS::ExpectFatal([&] { holder.Create(); }), "Assertion failed (pStatic==NULL)");
    CalmDownAll();
    EXPECT_EQ(TESTS::ExpectFatal([&] { holder.Destroy(); }), "Assertion failed (pStatic!=NULL)");
}

TEST(WakeupAtExit, RunWithoutWakeUpEndsThroughTheAutomaticCalmDown)
{
    // A fresh process: this one has long since woken its singletons up.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            TESTS::SendLogToStandardError();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "core: auto calmdown -- wakeup was not used\n");
}
