// MT_CORE::WIN_SECTION: a BASE_SECTION bound to a real window. Its window's messages become the
// section's operations, with pointer positions mapped to -1..1 (y up); it creates the main
// window for the display settings, tells the renderer of client-size changes, and answers the
// framework's private message, through which windows notify and hook each other.
//
// A section is bound to its window through the window's GWL_USERDATA slot by the shared window
// procedure (SectionWindowProc), the procedure of the framework's window class
// (GameLIB/Window/WindowClass.h). A section exists before its window; Initialize runs while the
// window is created (WM_CREATE), Deinitialize when it closes (WM_CLOSE, which also ends the
// message loop).
#pragma once

#include <cstdint>
#include <vector>

#include "GameLIB/Window/BaseSection.h"
#include "Platform/Win32/WinUser.h"
#include "Render/VideoSettings.h"

namespace RENDER {
class RENDER_INTERFACE;
}

namespace MT_CORE {

// The codes (wParam) of the framework's private message (GetPrivateWindowMessage, 2136).
enum SECTION_CODE : WPARAM {
    SECTION_ADD_CHILD = 0,      // lParam: a window to tell of this window's size changes
    SECTION_REMOVE_CHILD = 1,   // lParam: its first occurrence leaves the child windows
    SECTION_NOTIFY = 2,         // lParam: the sender's window; OnNotify
    SECTION_ADD_HOOK = 3,       // lParam: a window that sees every message of this one first
    SECTION_REMOVE_HOOK = 4,    // lParam: its first occurrence leaves the hook windows
    SECTION_HOOK = 5,           // lParam: HOOKED_MESSAGE*; HookMessage answers 1 to consume it
    SECTION_CHILD_ATTACHED = 6, // OnChildAttached, then the same message is posted to the parent
};

// A message of a hooked window, as its hook windows receive it with SECTION_HOOK.
struct HOOKED_MESSAGE {
    HWND hWnd;
    UINT Message;
    WPARAM wParam;
    LPARAM lParam;
};

class WIN_SECTION : public BASE_SECTION {
public:
    // Display settings at their defaults, everything else zero.
    WIN_SECTION();
    // Destroys the window when it still exists.
    ~WIN_SECTION() override;
    WIN_SECTION(const WIN_SECTION&) = delete;
    WIN_SECTION& operator=(const WIN_SECTION&) = delete;

    // Posts WM_CLOSE to the window.
    void Close() override;
    virtual LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A child window's notice (SECTION_NOTIFY): its window handle.
    virtual void OnNotify(LPARAM) {}
    // A message of a window this one hooks; true consumes it.
    virtual bool HookMessage(HWND, UINT, WPARAM, LPARAM) { return false; }
    virtual void OnChildAttached() {}

    // Creates and shows the application's window for the display settings: exclusive full screen,
    // the borderless full-screen window, a framed or borderless window centred on the virtual
    // screen, or (not interactive: video export) a tool window. An interactive window without a
    // display, or a window the system refuses, is a fatal error. Returns the device window.
    HWND CreateMainWindow(bool bAppWindow, bool bInteractive);
    // A window of the framework bound to this section (the section is the creation parameter).
    // The framework's class adds WS_EX_CONTROLPARENT and WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
    // WS_MAXIMIZEBOX. Null when the window cannot be made.
    HWND CreateSectionWindow(DWORD exStyle, DWORD style, HWND parent, int x, int y, int width, int height,
                             const char* className);
    // A modeless dialog section from a dialog resource (the About box): the shared window
    // procedure is its dialog procedure and the section its parameter, so WM_INITDIALOG binds
    // it; bDialog is set. Null when the dialog cannot be made.
    HWND CreateDialogSection(int resourceId, HWND parent);
    // Destroys the dialog section's window (the framework's dialogs are all modeless).
    void CloseDialog();
    // The client size for pointer mapping: the mode size in full screen, else the client area,
    // which the renderer (while there is one) is told as well.
    void UpdateClientSize();

    RENDER::VIDEO_SETTINGS VideoSettings;
    RENDER::RENDER_INTERFACE* pRender = nullptr;
    std::vector<HWND> ChildWindows;
    std::vector<HWND> HookWindows;
    bool bDialog = false;
    HWND hWnd = nullptr;
    int32_t nClientWidth = 0;
    int32_t nClientHeight = 0;
    int32_t nFrameWidth = 0;
    int32_t nFrameHeight = 0;
    bool bMouseDown = false;
    bool bMinimized = false;

protected:
    // A dialog section answers 0; any other window goes to DefWindowProcA while it exists.
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // True when a hook window consumed the message.
    bool HookedAway(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSectionMessage(WPARAM code, LPARAM lParam);
    void OnMove(LPARAM lParam);
    void OnSize(WPARAM kind);
    void OnPointer(UINT message, LPARAM lParam);
    // False while the client area is empty: the mapping would divide by zero.
    bool MapPointer(LPARAM lParam, float* x, float* y) const;
};

// The procedure of the framework's class and of dialog sections: binds the section on
// WM_NCCREATE (or WM_INITDIALOG) and hands every later message to its WndProc.
LRESULT CALLBACK SectionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace MT_CORE
