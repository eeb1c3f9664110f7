/*
 * Opens the About box as a single modeless dialog section and closes it on OK; every other message
 * is answered 0 and left to the dialog manager.
 */
#include "Orvanta/AboutDlg.h"

namespace GAME {
namespace {

constexpr int IDD_ABOUT = 316;

} // namespace

void ABOUT_DLG::Open(HWND parent)
{
    if (IsWindow(hWnd))
        SetForegroundWindow(hWnd);
    else
        CreateDialogSection(IDD_ABOUT, parent);
}

LRESULT ABOUT_DLG::WndProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == 0)
        CloseDialog();
    return 0;
}

} // namespace GAME
