// The application's window for the display settings, and its client size.

#include <cstring>

#include "Core/NewBug/NewBug.h"
#include "GameLIB/Window/WinSection.h"
#include "GameLIB/Window/WindowClass.h"
#include "Platform/Win32/Window.h"
#include "Render/RenderInterface.h"

namespace MT_CORE {
namespace {

// The visibility and clipping bits shared by most styles below; the full-screen window's popup
// style leaves out WS_CLIPSIBLINGS.
constexpr DWORD kShownClipped = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// The style of a window that is not exclusive full screen. An export window is a child of the
// given parent or a captioned window with a window menu but no sizing border; an interactive one
// is a bare popup when it covers the screen, a child in a parent, else a borderless popup or an
// overlapped window.
DWORD WindowedStyle(const RENDER::VIDEO_SETTINGS& settings, bool interactive)
{
    if (!interactive)
        return (settings.hParentWindow ? WS_CHILD : (WS_CAPTION | WS_SYSMENU)) | kShownClipped;
    if (settings.bFullScreenWindow)
        return WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    if (settings.hParentWindow)
        return WS_CHILD | kShownClipped;
    return (settings.bBorderlessWindow ? WS_POPUP : WS_OVERLAPPEDWINDOW) | kShownClipped;
}

} // namespace

HWND WIN_SECTION::CreateSectionWindow(DWORD exStyle, DWORD style, HWND parent, int x, int y, int width, int height,
                                      const char* className)
{
    // DefaultProcessing passes this window's messages to DefWindowProcA only while bDialog is
    // false; SectionWindowProc binds the section, passed as the creation parameter, on
    // WM_NCCREATE.
    bDialog = false;
    if (std::strcmp(className, GetWindowClassName()) == 0) {
        exStyle |= WS_EX_CONTROLPARENT;
        style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_MAXIMIZEBOX;
    }
    return CreateWindowExA(exStyle, className, "", style, x, y, width, height, parent, nullptr, GetModuleInstance(),
                           this);
}

HWND WIN_SECTION::CreateMainWindow(bool bAppWindow, bool bInteractive)
{
    // Checked before any window is made, so an export (not interactive) can still run without a
    // display.
    if (bInteractive && !Win32::HasPhysicalDisplay())
        FATAL("Cannot open the window: %s. Only video export (-video) runs without a display.",
              Win32::DescribeMissingDisplay().c_str());
    RENDER::VIDEO_SETTINGS& settings = VideoSettings;
    HWND window = nullptr;
    // Exclusive full screen: a popup at the origin with the display mode's size, then maximised
    // and brought to the front.
    if (settings.bFullScreen) {
        window = CreateSectionWindow(bAppWindow ? WS_EX_APPWINDOW : 0, WS_POPUP | kShownClipped, nullptr, 0, 0,
                                     settings.nWidth, settings.nHeight, GetWindowClassName());
        if (window) {
            ShowWindow(window, SW_MAXIMIZE);
            SetForegroundWindow(window);
        }
    } else {
        const int virtualWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        const int virtualHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        // A child window never gets WS_EX_APPWINDOW, and an export window is a tool window.
        DWORD exStyle = bAppWindow && !settings.hParentWindow ? WS_EX_APPWINDOW : 0;
        if (!bInteractive)
            exStyle |= WS_EX_TOOLWINDOW;
        const DWORD style = WindowedStyle(settings, bInteractive);
        // A window size that was never set (a windowed start without the start dialog leaves it
        // at 0 x 0) would give an empty client area: the show's own size is taken instead.
        if (settings.nWindowWidth <= 0)
            settings.nWindowWidth = settings.nWidth;
        if (settings.nWindowHeight <= 0)
            settings.nWindowHeight = settings.nHeight;
        RECT outer = {0, 0, settings.nWindowWidth, settings.nWindowHeight};
        // AdjustWindowRectEx grows the client rectangle by this style's frame, and the difference
        // is kept as the frame size: a 1280 x 720 client inside a 1296 x 759 outer rectangle gives
        // a 16 x 39 frame.
        AdjustWindowRectEx(&outer, style, FALSE, exStyle);
        const int outerWidth = outer.right - outer.left;
        const int outerHeight = outer.bottom - outer.top;
        nFrameWidth = outerWidth - settings.nWindowWidth;
        nFrameHeight = outerHeight - settings.nWindowHeight;
        // Centred on the virtual screen by default: an outer width of 1296 on a 1920-wide virtual
        // screen gives x = 312.
        int x = (virtualWidth - outerWidth) / 2;
        int y = (virtualHeight - outerHeight) / 2;
        if (settings.hParentWindow) {
            // In a parent, the frame's offsets (zero or negative) put the client area at the
            // parent's origin.
            x = outer.left;
            y = outer.top;
        } else if (bInteractive && settings.bFullScreenWindow) {
            x = settings.nWindowX;
            y = settings.nWindowY;
        }
        window = CreateSectionWindow(exStyle, style, settings.hParentWindow, x, y, outerWidth, outerHeight,
                                     GetWindowClassName());
        if (window)
            SetForegroundWindow(window);
    }
    if (!window)
        FATAL("Cannot open the window: %s", Win32::LastWindowError());
    // WndProc's WM_CREATE set hDeviceWindow to the new window while CreateWindowExA ran.
    return settings.hDeviceWindow;
}

// In full screen the mode size is used and the renderer is not told; otherwise the client
// rectangle's right and bottom (its left and top are 0) give the width and height.
void WIN_SECTION::UpdateClientSize()
{
    if (VideoSettings.bFullScreen) {
        nClientWidth = VideoSettings.nWidth;
        nClientHeight = VideoSettings.nHeight;
        return;
    }
    RECT client = {0, 0, 0, 0};
    GetClientRect(hWnd, &client);
    // After Deinitialize there is no renderer to tell.
    if (pRender)
        pRender->Resize(client.left, client.top, client.right, client.bottom);
    nClientWidth = client.right;
    nClientHeight = client.bottom;
}

} // namespace MT_CORE
