#include "GameLIB/Window/BaseDlg.h"

#include "GameLIB/Window/WindowClass.h"

namespace MT_CORE {

BASE_DLG::~BASE_DLG()
{
    DestroyUnbound();
}

void BASE_DLG::DestroyUnbound()
{
    if (!IsWindow(hWnd))
        return;
    const HWND window = hWnd;
    SetWindowLongPtrA(window, GWL_USERDATA, 0);
    hWnd = nullptr;
    DestroyWindow(window);
}

bool BASE_DLG::Create(int resourceId, HWND parent)
{
    return CreateDialogParamA(GetModuleInstance(), MAKEINTRESOURCEA(resourceId), parent, Procedure,
                              reinterpret_cast<LPARAM>(this)) != nullptr;
}

INT_PTR CALLBACK BASE_DLG::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SendMessageA(window, WM_NEXTDLGCTL, 0, 0);
        auto* dialog = reinterpret_cast<BASE_DLG*>(lParam);
        SetWindowLongPtrA(window, GWL_USERDATA, lParam);
        dialog->hWnd = window;
        return dialog->DialogProc(window, message, wParam, lParam);
    }
    auto* dialog = reinterpret_cast<BASE_DLG*>(GetWindowLongPtrA(window, GWL_USERDATA));
    if (!dialog)
        return DefWindowProcA(window, message, wParam, lParam);
    // The dialog may be deleted by what it does (the start dialog's Show button): it is not
    // touched again unless the message is WM_DESTROY, which it survives.
    const INT_PTR result = dialog->DialogProc(window, message, wParam, lParam);
    if (message == WM_DESTROY) {
        SetWindowLongPtrA(window, GWL_USERDATA, 0);
        dialog->hWnd = nullptr;
    }
    return result;
}

} // namespace MT_CORE
