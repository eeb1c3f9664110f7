// MT_CORE::BASE_DLG: the lighter base of the program's modeless dialogs (the start dialog and its
// pages). Create makes the dialog from a dialog resource; its procedure binds the window to the
// object on WM_INITDIALOG (GWL_USERDATA; WM_NEXTDLGCTL (0, 0) is sent first), hands every later
// message to DialogProc, and unbinds after WM_DESTROY. Messages that arrive before the binding
// go to DefWindowProcA.
#pragma once

#include "Platform/Win32/WinUser.h"

namespace MT_CORE {

class BASE_DLG {
public:
    BASE_DLG() = default;
    // Destroys a window that still exists, without telling DialogProc.
    virtual ~BASE_DLG();
    BASE_DLG(const BASE_DLG&) = delete;
    BASE_DLG& operator=(const BASE_DLG&) = delete;

    // The dialog's own handling; its answer is the dialog procedure's (0: the dialog's default
    // processing follows).
    virtual INT_PTR DialogProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

    // A modeless dialog from the resource: a popup owned by parent (or without owner), or a
    // child dialog inside parent. False when the dialog cannot be made.
    bool Create(int resourceId, HWND parent);

    HWND hWnd = nullptr; // the dialog, while it exists

protected:
    // Unbinds the window, then destroys it: DialogProc hears nothing of it (its child dialogs,
    // bound to their own objects, still do).
    void DestroyUnbound();

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace MT_CORE
