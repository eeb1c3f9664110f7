// The window framework on message-only windows: binding, the private message's codes, hooks and
// the pointer mapping's guard. No display is needed.

#include <gtest/gtest.h>

#include <cstdio>

#include "Core/WindowMessage.h"
#include "GameLIB/Window/MessagePump.h"
#include "GameLIB/Window/WindowClass.h"
#include "Platform/Win32/System.h"
#include "support/FatalCapture.h"
#include "support/SectionRecorder.h"
#include "support/WakeupEnvironment.h"

namespace {

// The framework's window class lives with the wake-up singletons.
testing::Environment* const wakeup = testing::AddGlobalTestEnvironment(new TESTS::WAKEUP_ENVIRONMENT);

using TESTS::RECORDING_SECTION;
using TESTS::SECTION_CALL;

// The code travels in wParam and its argument in lParam; the section's answer comes back as the
// result.
LRESULT SendSection(HWND window, WPARAM code, LPARAM lParam)
{
    return SendMessageA(window, GetPrivateWindowMessage(), code, lParam);
}

TEST(WindowClass, IsRegisteredOnceUnderTheThreadsName)
{
    char expected[32];
    // The name is the prefix followed by the thread id as eight upper-case hex digits, so thread
    // 0x1A2B gives quon0x00001A2B.
    std::snprintf(expected, sizeof(expected), "quon0x%08X", unsigned(GetCurrentThreadId()));
    EXPECT_STREQ(MT_CORE::GetWindowClassName(), expected);
    // A second Create trips the holder's assertion, so the class cannot be registered twice.
    EXPECT_EQ(TESTS::ExpectFatal([] { MT_CORE::RegisterHolder.Create(); }), "Assertion failed (pStatic==NULL)");
}

TEST(WindowFramework, BindsTheSectionAndInitializesDuringCreation)
{
    RECORDING_SECTION section;
    bool boundInCreate = false;
    // Checked at WM_CREATE itself: the section must already be bound to the window when creation
    // messages reach it.
    section.OnMessage = [&](UINT message) {
        if (message == WM_CREATE)
            boundInCreate = GetWindowLongPtrA(section.hWnd, GWLP_USERDATA) == LONG_PTR(&section);
    };
    ASSERT_TRUE(section.Open(320, 200));
    const HWND window = section.hWnd;
    EXPECT_TRUE(boundInCreate);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), LONG_PTR(&section));
    EXPECT_EQ(section.VideoSettings.hDeviceWindow, window);
    // Opening records Initialize and nothing else.
    EXPECT_EQ(section.Calls, std::vector<SECTION_CALL>{{"Initialize"}});
    EXPECT_EQ(section.nClientWidth, 320);
    EXPECT_EQ(section.nClientHeight, 200);

    // WM_CLOSE: Deinitialize, the quit message, and the default processing destroys the window.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(section.Calls.back(), SECTION_CALL{"Deinitialize"});
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(section.hWnd, nullptr);
    // True because the close posted the quit message, which this dispatch takes from the queue.
    EXPECT_TRUE(MT_CORE::DispatchWaitingMessages());
}

TEST(WindowFramework, AHookAnsweringOneHidesTheMessage)
{
    RECORDING_SECTION target, hook;
    ASSERT_TRUE(target.Open(800, 600));
    ASSERT_TRUE(hook.Open(1, 1));
    // Answering true for WM_LBUTTONDOWN keeps that message from the target while other messages
    // pass.
    hook.Hook = [](UINT message) { return message == WM_LBUTTONDOWN; };
    SendSection(target.hWnd, MT_CORE::SECTION_ADD_HOOK, LPARAM(hook.hWnd));
    target.Calls.clear();

    SendMessageA(target.hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
    SendMessageA(target.hWnd, WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(target.Calls, std::vector<SECTION_CALL>{{"LeftUp"}});
    // As far as the target knows the button never went down, so the up alone leaves bMouseDown
    // false.
    EXPECT_FALSE(target.bMouseDown);

    SendSection(target.hWnd, MT_CORE::SECTION_REMOVE_HOOK, LPARAM(hook.hWnd));
    SendMessageA(target.hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(400, 300));
    // Once the hook is removed, the same press reaches the target and sets bMouseDown.
    EXPECT_EQ(target.Calls.back(), SECTION_CALL{"LeftDown"});
    EXPECT_TRUE(target.bMouseDown);
}

TEST(WindowFramework, ChildAttachedClimbsToTheParent)
{
    RECORDING_SECTION parent, child;
    ASSERT_TRUE(parent.Open(100, 100));
    ASSERT_TRUE(child.Open(50, 50, parent.hWnd, WS_CHILD));
    EXPECT_EQ(GetParent(child.hWnd), parent.hWnd);
    parent.Calls.clear();
    child.Calls.clear();

    // The child handles the code itself and answers 0, while the parent's copy only arrives once
    // the queue is dispatched.
    EXPECT_EQ(SendSection(child.hWnd, MT_CORE::SECTION_CHILD_ATTACHED, 0), 0);
    EXPECT_EQ(child.Calls, std::vector<SECTION_CALL>{{"ChildAttached"}});
    EXPECT_TRUE(parent.Calls.empty()); // posted, not sent
    MT_CORE::DispatchWaitingMessages();
    EXPECT_EQ(parent.Calls, std::vector<SECTION_CALL>{{"ChildAttached"}});
    // The child is not called a second time when the parent's copy is dispatched.
    EXPECT_EQ(child.Calls.size(), 1u);
}

TEST(WindowFramework, SizeChangesNotifyTheChildWindowsUntilTheyLeave)
{
    RECORDING_SECTION owner, listener;
    ASSERT_TRUE(owner.Open(100, 100));
    ASSERT_TRUE(listener.Open(1, 1));
    // ADD_CHILD puts the listener on the owner's list of windows told of size changes.
    listener.Notifier = owner.hWnd;
    SendSection(owner.hWnd, MT_CORE::SECTION_ADD_CHILD, LPARAM(listener.hWnd));
    listener.Calls.clear();

    SendMessageA(owner.hWnd, WM_SIZE, SIZE_MINIMIZED, 0);
    EXPECT_TRUE(owner.bMinimized);
    SendMessageA(owner.hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    EXPECT_FALSE(owner.bMinimized);
    // The minimise and the restore each send one notification carrying 1.
    EXPECT_EQ(listener.Calls, (std::vector<SECTION_CALL>{{"Notify", 0, 0, 1}, {"Notify", 0, 0, 1}}));

    SendSection(owner.hWnd, MT_CORE::SECTION_REMOVE_CHILD, LPARAM(listener.hWnd));
    SendMessageA(owner.hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(100, 100));
    // After REMOVE_CHILD the resize reaches no one, so the count stays at the two from before.
    EXPECT_EQ(listener.Calls.size(), 2u);
    // 7 is none of the codes used above; the section answers 0.
    EXPECT_EQ(SendSection(owner.hWnd, 7, 0), 0); // an unknown code does nothing
}

// An empty client area would map the pointer to infinity: such messages reach no operation.
TEST(WindowFramework, PointerMessagesOfAnEmptyClientAreaAreDropped)
{
    RECORDING_SECTION section;
    // A 0 x 0 client area leaves nothing to divide the pointer position by.
    ASSERT_TRUE(section.Open(0, 0));
    section.Calls.clear();
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN})
        SendMessageA(section.hWnd, message, 0, MAKELPARAM(0, 0));
    // None of the four messages reaches the section, and no button is taken as pressed.
    EXPECT_TRUE(section.Calls.empty());
    EXPECT_FALSE(section.bMouseDown);
}

TEST(WindowFramework, MessagesBeforeBindingGoToTheDefaultProcedure)
{
    // A window of the framework's class made without a section answers like any plain window.
    HWND window = CreateWindowExA(0, MT_CORE::GetWindowClassName(), "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                  MT_CORE::GetModuleInstance(), nullptr);
    ASSERT_TRUE(window);
    // Made without a section, the window has no binding: its user data stays 0, and the default
    // handling of WM_CLOSE destroys it.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0);
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
