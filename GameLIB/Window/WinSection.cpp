// The section's window procedure: messages to operations, pointer mapping and the private
// message.

#include "GameLIB/Window/WinSection.h"

#include <algorithm>

#include "Core/WindowMessage.h"

namespace MT_CORE {
namespace {

// Null for a window that was never bound or that WM_DESTROY has already unbound.
WIN_SECTION* SectionOf(HWND window)
{
    return reinterpret_cast<WIN_SECTION*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// Both links are set: the user data lets SectionWindowProc find the section, and hWnd lets the
// section's methods address the window before CreateWindowExA or CreateDialogParamA has returned.
void Bind(HWND window, WIN_SECTION* section)
{
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(section));
    section->hWnd = window;
}

// A dialog's controls answer to the dialog's section unless they have one of their own.
BOOL CALLBACK BindControl(HWND control, LPARAM section)
{
    // A control that already carries user data keeps it; returning TRUE lets the enumeration reach
    // every descendant of the dialog.
    if (GetWindowLongPtrA(control, GWLP_USERDATA) == 0)
        SetWindowLongPtrA(control, GWLP_USERDATA, section);
    return TRUE;
}

// Only the first match is erased, so a window added twice stays listed until it has been removed
// twice.
void RemoveFirst(std::vector<HWND>& windows, HWND window)
{
    auto found = std::find(windows.begin(), windows.end(), window);
    if (found != windows.end())
        windows.erase(found);
}

} // namespace

LRESULT CALLBACK SectionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the creation parameter, so binding here lets WM_CREATE and every later
    // message reach the section; a window created without one gets only default processing.
    if (message == WM_NCCREATE) {
        auto section = static_cast<WIN_SECTION*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (!section)
            return DefWindowProcA(window, message, wParam, lParam);
        Bind(window, section);
        return section->WndProc(window, message, wParam, lParam);
    }
    // A dialog's lParam here is the section passed to CreateDialogParamA; WM_NEXTDLGCTL with
    // wParam 0 moves the focus to the next control.
    if (message == WM_INITDIALOG) {
        auto section = reinterpret_cast<WIN_SECTION*>(lParam);
        Bind(window, section);
        EnumChildWindows(window, BindControl, lParam);
        SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
        return section->WndProc(window, message, wParam, lParam);
    }
    WIN_SECTION* section = SectionOf(window);
    // Messages that reach the procedure before the bind or after WM_DESTROY has cleared hWnd get
    // default processing.
    if (!section || !section->hWnd)
        return DefWindowProcA(window, message, wParam, lParam);
    const LRESULT result = section->WndProc(window, message, wParam, lParam);
    // Unbinding after the section has handled WM_DESTROY keeps later messages such as WM_NCDESTROY
    // away from a section that may no longer exist.
    if (message == WM_DESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        section->hWnd = nullptr;
    }
    return result;
}

WIN_SECTION::WIN_SECTION() = default;

WIN_SECTION::~WIN_SECTION()
{
    if (IsWindow(hWnd))
        DestroyWindow(hWnd);
}

void WIN_SECTION::Close()
{
    // The close runs later from the message loop: WndProc's WM_CLOSE calls Deinitialize and
    // PostQuitMessage, then DefWindowProcA destroys a window that is not a dialog.
    PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

LRESULT WIN_SECTION::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam)
{
    // For a dialog procedure, 0 means not handled, which leaves the default behaviour to the
    // dialog manager.
    if (bDialog || !hWnd)
        return 0;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

bool WIN_SECTION::HookedAway(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HookWindows.empty())
        return false;
    // The record lives on the stack; this is sound because SendMessageA returns only after the
    // hook has answered.
    HOOKED_MESSAGE record{hWnd, message, wParam, lParam};
    // A hook may add or remove hooks while it looks.
    const std::vector<HWND> hooks = HookWindows;
    for (HWND hook : hooks)
        if (SendMessageA(hook, GetPrivateWindowMessage(), SECTION_HOOK, reinterpret_cast<LPARAM>(&record)) != 0)
            return true;
    return false;
}

LRESULT WIN_SECTION::OnSectionMessage(WPARAM code, LPARAM lParam)
{
    // For the add and remove codes lParam is a window handle; only SECTION_HOOK returns anything
    // other than 0.
    const HWND window = reinterpret_cast<HWND>(lParam);
    switch (code) {
    case SECTION_ADD_CHILD:
        ChildWindows.push_back(window);
        break;
    case SECTION_REMOVE_CHILD:
        RemoveFirst(ChildWindows, window);
        break;
    case SECTION_NOTIFY:
        OnNotify(lParam);
        break;
    case SECTION_ADD_HOOK:
        HookWindows.push_back(window);
        break;
    case SECTION_REMOVE_HOOK:
        RemoveFirst(HookWindows, window);
        break;
    case SECTION_HOOK: {
        const auto* record = reinterpret_cast<const HOOKED_MESSAGE*>(lParam);
        return HookMessage(record->hWnd, record->Message, record->wParam, record->lParam) ? 1 : 0;
    }
    case SECTION_CHILD_ATTACHED:
        OnChildAttached();
        // Posted rather than sent, so each ancestor runs OnChildAttached in turn as the message
        // loop reaches it.
        if (HWND parent = GetParent(hWnd))
            PostMessageA(parent, GetPrivateWindowMessage(), SECTION_CHILD_ATTACHED, 0);
        break;
    default:
        break;
    }
    return 0;
}

// Minimising moves a window to about -32000: that position says nothing of the client area.
void WIN_SECTION::OnMove(LPARAM lParam)
{
    const int top = GET_Y_LPARAM(lParam);
    // A top coordinate outside ±10000 is taken to be the minimised position, so the client size is
    // not re-read for it.
    if (!bMinimized && top > -10000 && top < 10000)
        UpdateClientSize();
}

void WIN_SECTION::OnSize(WPARAM kind)
{
    if (kind == SIZE_MINIMIZED) {
        bMinimized = true;
        OnMinimize();
    } else {
        bMinimized = false;
        OnRestore();
        // A window resized at its right or bottom edge is not moved: the new client size is
        // taken here, so pointer mapping and the back buffer follow it.
        UpdateClientSize();
    }
    // A copy again, since a child may register or unregister children while it handles its notice.
    // Every child is told of each size change, minimising included.
    const std::vector<HWND> children = ChildWindows;
    for (HWND child : children)
        SendMessageA(child, GetPrivateWindowMessage(), SECTION_NOTIFY, reinterpret_cast<LPARAM>(hWnd));
}

bool WIN_SECTION::MapPointer(LPARAM lParam, float* x, float* y) const
{
    // Pointer events are dropped while the client area is empty, which also covers a window that
    // is minimised or not yet sized.
    if (nClientWidth == 0 || nClientHeight == 0)
        return false;
    const float width = float(nClientWidth);
    const float height = float(nClientHeight);
    *x = (2.0f * float(GET_X_LPARAM(lParam)) - width) / width;
    *y = (height - 2.0f * float(GET_Y_LPARAM(lParam))) / height;
    return true;
}

void WIN_SECTION::OnPointer(UINT message, LPARAM lParam)
{
    float x = 0.0f;
    float y = 0.0f;
    if (!MapPointer(lParam, &x, &y))
        return;
    switch (message) {
    case WM_MOUSEMOVE: {
        OnMouseMove(x, y);
        // TME_LEAVE yields a single WM_MOUSELEAVE and must be asked for again after it, so it is
        // renewed on every move.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hWnd, HOVER_DEFAULT};
        TrackMouseEvent(&track);
        break;
    }
    case WM_LBUTTONDOWN:
        // One flag serves all three buttons, so releasing any button clears it even while another
        // is still held.
        bMouseDown = true;
        OnMouseLeftDown(x, y);
        break;
    case WM_LBUTTONUP:
        bMouseDown = false;
        OnMouseLeftUp(x, y);
        break;
    case WM_RBUTTONDOWN:
        bMouseDown = true;
        OnMouseRightDown(x, y);
        break;
    case WM_RBUTTONUP:
        bMouseDown = false;
        OnMouseRightUp(x, y);
        break;
    case WM_MBUTTONDOWN:
        bMouseDown = true;
        OnMouseMiddleDown(x, y);
        break;
    case WM_MBUTTONUP:
        bMouseDown = false;
        OnMouseMiddleUp(x, y);
        break;
    default:
        break;
    }
}

LRESULT WIN_SECTION::WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Hooks come first, so a consumed message never reaches the section, not even the private
    // message or WM_DESTROY.
    if (HookedAway(message, wParam, lParam))
        return 0;
    if (message == GetPrivateWindowMessage())
        return OnSectionMessage(wParam, lParam);
    switch (message) {
    case WM_CREATE:
        // hDeviceWindow is set before Initialize runs, and the client size is read after it, so it
        // reaches whatever renderer Initialize has left in pRender.
        VideoSettings.hDeviceWindow = hWnd;
        Initialize();
        UpdateClientSize();
        break;
    case WM_DESTROY:
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        hWnd = nullptr;
        // The handle is cleared here, so DefWindowProcA is called with the window parameter;
        // DefaultProcessing would only return 0.
        return bDialog ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_MOVE:
        OnMove(lParam);
        break;
    case WM_SIZE:
        OnSize(wParam);
        break;
    case WM_SETFOCUS:
        OnFocus(true);
        break;
    case WM_KILLFOCUS:
        OnFocus(false);
        break;
    case WM_CLOSE:
        Deinitialize();
        // The break falls through to DefaultProcessing, whose DefWindowProcA destroys a window
        // that is not a dialog.
        PostQuitMessage(0);
        break;
    case WM_DISPLAYCHANGE:
        UpdateClientSize();
        break;
    case WM_KEYDOWN:
    // Alt combinations and F10 are reported like plain keys, and DefaultProcessing then hands them
    // on to DefWindowProcA.
    case WM_SYSKEYDOWN:
        OnKeyDown(uint32_t(wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        OnKeyUp(uint32_t(wParam));
        break;
    case WM_CHAR:
        OnChar(uint32_t(wParam));
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        OnPointer(message, lParam);
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        break;
    default:
        break;
    }
    return DefaultProcessing(message, wParam, lParam);
}

} // namespace MT_CORE
