// Real windows (TESTS::DISPLAY_TEST). The NoDisplay tests need the opposite: SDL's offscreen
// driver (CTest forces it for them).
// SDL events are pushed into SDL's own queue and come through the real translation.

#include <gtest/gtest.h>

#include <vector>

#include "GameLIB/GameApplication.h"
#include "GameLIB/Window/MessagePump.h"
#include "Platform/Win32/EventTestHooks.h"
#include "Platform/Win32/Window.h"
#include "support/DisplayTest.h"
#include "support/FatalCapture.h"
#include "support/SectionRecorder.h"

namespace {

using TESTS::RECORDING_SECTION;
using TESTS::SECTION_CALL;
namespace Push = Win32::Test;

// Lets the window system's own first events pass, then forgets them.
void Settle(RECORDING_SECTION& section)
{
    TESTS::SettleWindows();
    // Calls are cleared only after settling, so a test's expected list holds just what it pushed
    // and none of the late startup events.
    section.Calls.clear();
}

// An application whose Initialize notes that it ran inside the window's creation.
class WINDOW_APPLICATION : public GAME::GAME_APPLICATION {
public:
    void Initialize() override
    {
        // True only when, as Initialize runs, the window handle is already known and the device
        // window already points at it; in other words, Initialize is called from within window
        // creation.
        initializedInCreate = hWnd != nullptr && VideoSettings.hDeviceWindow == hWnd;
        // The base Initialize still runs, so this override only observes and the application
        // starts as it otherwise would.
        GAME::GAME_APPLICATION::Initialize();
    }
    bool initializedInCreate = false;
};

// The device of the application's window clears to a colour that reads back.
void ExpectClearedColourReadsBack(GAME::GAME_APPLICATION& application, int width, int height)
{
    ASSERT_TRUE(application.pRender);
    ASSERT_EQ(application.pRender->State, RENDER::RENDER_STATE_RUNNING);
    RENDER::CLEAR_COMMAND clear;
    clear.bClearColor = true;
    // Opaque alpha over the colour 0x336699; the checks below mask each pixel with 0xFFFFFF, so
    // whatever alpha reads back does not matter.
    clear.Color = 0xFF336699;
    application.pRender->Clear(&clear);
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(application.pRender->ReadScreen(pixels, 0, 0));
    // One value per client pixel: for 800 x 600 the read must return 480000 values, so a short
    // read or a wrong surface size fails here.
    ASSERT_EQ(pixels.size(), size_t(width) * size_t(height));
    // The first and last pixels are opposite corners, so a clear that covered only part of the
    // surface fails one of these checks.
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x336699u);
    EXPECT_EQ(pixels.back() & 0xFFFFFF, 0x336699u);
    application.Frame();
}

class MainWindow : public TESTS::DISPLAY_TEST {};

TEST_F(MainWindow, Initializes800By600InsideItsCreation)
{
    WINDOW_APPLICATION application;
    application.VideoSettings.nWindowWidth = 800;
    application.VideoSettings.nWindowHeight = 600;
    const HWND device = application.CreateMainWindow(true, true);
    EXPECT_EQ(device, application.hWnd);
    EXPECT_TRUE(application.initializedInCreate);
    EXPECT_EQ(application.nClientWidth, 800);
    EXPECT_EQ(application.nClientHeight, 600);
    // Every bit of WS_OVERLAPPEDWINDOW must be set, so a window that lacks its caption or sizing
    // border fails.
    EXPECT_EQ(GetWindowLongPtrA(device, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    ExpectClearedColourReadsBack(application, 800, 600);
}

TEST_F(MainWindow, ExclusiveFullScreenTakesTheAdaptersDisplay)
{
    Win32::DisplayMode desktop;
    ASSERT_TRUE(Win32::GetDesktopDisplayMode(&desktop));
    GAME::GAME_APPLICATION application;
    application.VideoSettings.bFullScreen = true;
    application.VideoSettings.nWidth = desktop.width;
    application.VideoSettings.nHeight = desktop.height;
    application.VideoSettings.nRefreshRate = desktop.refreshRate;
    const HWND window = application.CreateMainWindow(true, true);
    EXPECT_EQ(application.nClientWidth, desktop.width);
    EXPECT_EQ(application.nClientHeight, desktop.height);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    // Exclusive full screen puts the window at the origin, spanning exactly the primary screen's
    // metrics.
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
    ExpectClearedColourReadsBack(application, desktop.width, desktop.height);
}

// A windowed start that never set a window size opens at the show's size, not at 0 x 0.
TEST_F(MainWindow, AnUnsetWindowSizeBecomesTheModeSize)
{
    RECORDING_SECTION section;
    section.VideoSettings.nWidth = 320;
    section.VideoSettings.nHeight = 240;
    // Only the mode size is given and the window size stays at its defaults, yet the client area
    // must come out 320 x 240.
    section.CreateMainWindow(true, true);
    EXPECT_EQ(section.nClientWidth, 320);
    EXPECT_EQ(section.nClientHeight, 240);
}

TEST_F(MainWindow, TheFullScreenWindowCoversTheRectangleGiven)
{
    RECORDING_SECTION section;
    section.VideoSettings.bFullScreenWindow = true;
    section.VideoSettings.nWindowX = 100;
    section.VideoSettings.nWindowY = 50;
    section.VideoSettings.nWindowWidth = 640;
    section.VideoSettings.nWindowHeight = 480;
    const HWND window = section.CreateMainWindow(true, true);
    Settle(section);
    RECT rect;
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    // Right and bottom are origin plus size: 100 + 640 = 740 and 50 + 480 = 530.
    EXPECT_EQ(rect.right, 740);
    EXPECT_EQ(rect.bottom, 530);
    // Both bits are masked, so the style must be a popup with no caption; a bordered window at the
    // same place still fails.
    EXPECT_EQ(GetWindowLongPtrA(window, GWL_STYLE) & (WS_POPUP | WS_CAPTION), WS_POPUP);
}

// Xvfb's pointer rests in the middle of its 1280 x 1024 screen; the windows below open beside it
// so that no real pointer event mixes with the pushed ones.
class WindowEvents : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        // 800 x 600, with no parent and no extra style; these sizes are what the pointer mapping
        // below divides by.
        ASSERT_TRUE(section.Open(800, 600, nullptr, 0, 700, 0));
        Settle(section);
    }

    // DispatchWaitingMessages answers true once it has handled a quit, so quits counts the
    // dispatches that ended with one.
    void Dispatch() { quits += MT_CORE::DispatchWaitingMessages() ? 1 : 0; }

    RECORDING_SECTION section;
    int quits = 0;
};

TEST_F(WindowEvents, PointerPixelsMapToMinusOneToOne)
{
    const HWND window = section.hWnd;
    ASSERT_TRUE(Push::PushMouseMotion(window, 400, 300));
    ASSERT_TRUE(Push::PushMouseButton(window, Push::LEFT_BUTTON, true, 0, 0));
    ASSERT_TRUE(Push::PushMouseButton(window, Push::LEFT_BUTTON, false, 799, 599));
    ASSERT_TRUE(Push::PushMouseButton(window, Push::RIGHT_BUTTON, true, 0, 599));
    ASSERT_TRUE(Push::PushMouseButton(window, Push::MIDDLE_BUTTON, false, 799, 0));
    ASSERT_TRUE(Push::PushWindowEvent(window, Push::WINDOW_LEAVE));
    Dispatch();
    // x maps as x / 400 - 1 and y as 1 - y / 300, so y grows upward. 400, 300 gives 0, 0 and 0, 0
    // gives -1, 1. 799, 599 gives 799/400 - 1 = 0.9975 and 1 - 599/300 = -0.99666667.
    const std::vector<SECTION_CALL> expected = {
        {"Move", 0.0f, 0.0f},
        {"LeftDown", -1.0f, 1.0f},
        {"LeftUp", 0.9975f, -0.99666667f},
        {"RightDown", -1.0f, -0.99666667f},
        {"MiddleUp", 0.9975f, 1.0f},
        {"Leave"},
    };
    EXPECT_EQ(section.Calls, expected);
}

TEST_F(WindowEvents, KeysArriveAsVirtualKeysAndTextAsCharacters)
{
    const HWND window = section.hWnd;
    for (const char* key : {"F5", "F9", "F10", "Escape", "A", "Delete", "Backspace", "Return"})
        ASSERT_TRUE(Push::PushKey(window, key, true)) << key;
    ASSERT_TRUE(Push::PushKey(window, "F10", false));
    ASSERT_TRUE(Push::PushText(window, "é€"));
    Dispatch();
    // Each key down arrives as its Windows virtual-key code. Only Escape, Backspace and Return
    // also yield a Char, with 27, 8 and 13. The text yields one Char per code point, here 0xE9 and
    // 0x20AC.
    const std::vector<SECTION_CALL> expected = {
        {"KeyDown", 0, 0, 0x74}, {"KeyDown", 0, 0, 0x78}, {"KeyDown", 0, 0, 0x79}, {"KeyDown", 0, 0, 0x1B},
        {"Char", 0, 0, 27},      {"KeyDown", 0, 0, 0x41}, {"KeyDown", 0, 0, 0x2E}, {"KeyDown", 0, 0, 0x08},
        {"Char", 0, 0, 8},       {"KeyDown", 0, 0, 0x0D}, {"Char", 0, 0, 13},      {"KeyUp", 0, 0, 0x79},
        {"Char", 0, 0, 0xE9},    {"Char", 0, 0, 0x20AC},
    };
    EXPECT_EQ(section.Calls, expected);
    // F10 is a system key by itself; the others are system keys only with Alt.
    const std::vector<UINT>& messages = section.Messages;
    EXPECT_NE(std::find(messages.begin(), messages.end(), UINT(WM_SYSKEYDOWN)), messages.end());
    EXPECT_NE(std::find(messages.begin(), messages.end(), UINT(WM_SYSKEYUP)), messages.end());
}

// Minimising moves a window to about -32000; such a move leaves the client size alone.
TEST_F(WindowEvents, AMoveFarOffScreenKeepsTheClientSize)
{
    // No event would set 123, so any change to it shows that the move was taken as a resize.
    section.nClientWidth = 123;
    ASSERT_TRUE(Push::PushWindowEvent(section.hWnd, Push::WINDOW_MOVED, -32000, -32000));
    Dispatch();
    EXPECT_EQ(section.nClientWidth, 123);
    // An ordinary move re-reads the real client area, which is back at the 800 x 600 the window
    // opened with.
    ASSERT_TRUE(Push::PushWindowEvent(section.hWnd, Push::WINDOW_MOVED, 700, 10));
    Dispatch();
    EXPECT_EQ(section.nClientWidth, 800);
    EXPECT_EQ(section.nClientHeight, 600);
}

TEST_F(WindowEvents, MinimiseAndRestoreReachTheSection)
{
    ASSERT_TRUE(Push::PushWindowEvent(section.hWnd, Push::WINDOW_MINIMIZED));
    Dispatch();
    EXPECT_TRUE(section.bMinimized);
    ASSERT_TRUE(Push::PushWindowEvent(section.hWnd, Push::WINDOW_RESTORED));
    Dispatch();
    EXPECT_FALSE(section.bMinimized);
    EXPECT_EQ(section.Calls, (std::vector<SECTION_CALL>{{"Minimize"}, {"Restore"}}));
}

// SIGINT and SIGTERM reach SDL as a quit event: the window closes as through its close box.
TEST_F(WindowEvents, AQuitEventClosesTheWindow)
{
    // The handle is kept first because closing clears section.hWnd, and IsWindow needs the old
    // value.
    const HWND window = section.hWnd;
    ASSERT_TRUE(Push::PushQuit());
    Dispatch();
    // The quit takes the close-box path: Deinitialize is the only call recorded, and exactly one
    // quit reaches the message loop.
    EXPECT_EQ(section.Calls, std::vector<SECTION_CALL>{{"Deinitialize"}});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(IsWindow(window));
}

TEST(NoDisplay, AVideoExportWindowDrawsOffscreen)
{
    // The test checks offscreen drawing, so it only runs where no display is present.
    if (Win32::HasPhysicalDisplay())
        GTEST_SKIP() << "a display is there";
    GAME::GAME_APPLICATION application;
    application.VideoSettings.nWindowWidth = 320;
    application.VideoSettings.nWindowHeight = 200;
    // With false as the second argument the window is the export kind, which unlike the
    // interactive one opens without a display.
    ASSERT_TRUE(application.CreateMainWindow(true, false));
    EXPECT_EQ(GetWindowLongPtrA(application.hWnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    ExpectClearedColourReadsBack(application, 320, 200);
}

TEST(NoDisplay, AnInteractiveWindowIsRefusedWithOneClearMessage)
{
    if (Win32::HasPhysicalDisplay())
        GTEST_SKIP() << "a display is there";
    RECORDING_SECTION section;
    // ExpectFatal returns the fatal message, which must be this single text naming both variables
    // and the one mode that still works.
    EXPECT_EQ(TESTS::ExpectFatal([&] { section.CreateMainWindow(true, true); }),
              "Cannot open the window: no display was found (DISPLAY and WAYLAND_DISPLAY are not set). "
              "Only video export (-video) runs without a display.");
    // The refusal comes before any window or Initialize: no handle is left and no call is
    // recorded.
    EXPECT_EQ(section.hWnd, nullptr);
    EXPECT_TRUE(section.Calls.empty());
}

} // namespace
