// The message loop on message-only windows.

#include <gtest/gtest.h>

#include "Orvanta/MessageLoop.h"
#include "Platform/Win32/WinUser.h"
#include "support/FrameCounter.h"
#include "support/SectionRecorder.h"
#include "support/WakeupEnvironment.h"

namespace {

// The framework's window class lives with the wake-up singletons.
testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);

using TESTS::FRAME_COUNTER;
using TESTS::RECORDING_SECTION;
using TESTS::SECTION_CALL;

TEST(MessageLoop, MessagesBehindTheQuitAreStillDispatched)
{
    RECORDING_SECTION section;
    ASSERT_TRUE(section.Open(1, 1));
    PostMessageA(section.hWnd, WM_USER + 1, 0, 0);
    PostQuitMessage(0);
    PostMessageA(section.hWnd, WM_USER + 2, 0, 0);
    FRAME_COUNTER application;
    RunMessageLoop(application);
    EXPECT_TRUE(section.Received(WM_USER + 1));
    EXPECT_TRUE(section.Received(WM_USER + 2));
    EXPECT_EQ(application.frames, 0);
}

TEST(MessageLoop, DrawsOneFramePerPassUntilTheQuit)
{
    FRAME_COUNTER application;
    application.quitAtFrame = 3;
    RunMessageLoop(application);
    EXPECT_EQ(application.frames, 3);
}

// While the start dialog is up the loop only drains the queue (and the dialog's own events).
TEST(MessageLoop, DrawsNoFrameWhileTheStartDialogIsUp)
{
    static int passes = 0;
    passes = 0;
    Win32::SetForeignEventPump([] {
        if (++passes == 5)
            PostQuitMessage(0);
    });
    int dialog = 0;
    pStartDlg = reinterpret_cast<GAME::MAIN_DLG*>(&dialog);
    FRAME_COUNTER application;
    RunMessageLoop(application);
    pStartDlg = nullptr;
    Win32::SetForeignEventPump(nullptr);
    EXPECT_EQ(application.frames, 0);
    EXPECT_GE(passes, 5);
}

} // namespace
