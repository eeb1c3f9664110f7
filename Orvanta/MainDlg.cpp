/*
 * Builds and runs the start dialog. Construction creates it from its resource, and its
 * WM_INITDIALOG adds two tabs and creates both pages as children of the tab control, placed just
 * below the tab strip. A tab change shows the page whose index matches the selection and hides the
 * other. Exit posts WM_CLOSE, and WM_CLOSE or WM_DESTROY post the quit message unless
 * DestroyForShow set bClosedForShow first. Closing for the show is therefore the only way the
 * window can go while the message loop keeps running.
 */
#include "Orvanta/MainDlg.h"

#include "Core/NewBug/NewBug.h"
#include "GameLIB/Window/WindowClass.h"
#include "Platform/Win32/CommCtrl.h"

namespace GAME {
namespace {

constexpr int IDD_MAIN = 102;
constexpr int IDD_PRESENTATION = 103;
constexpr int IDD_VIDEO_SETTINGS = 104;
constexpr int IDI_PROGRAM = 100;
constexpr int IDC_TABS = 1003;
constexpr int IDC_EXIT = 1002;
constexpr int IDC_ABOUT = 1018;
constexpr int kPageWidth = 560;
constexpr int kPageHeight = 334;

void InsertTab(HWND tab, int index, const char* text)
{
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    SendMessageA(tab, TCM_INSERTITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
}

} // namespace

MAIN_DLG::MAIN_DLG(GAME_APPLICATION& application, const MONITOR_LIST& monitors)
    : MainPage(application), VideoPage(application, monitors)
{
    // On failure hWnd stays null, and the Win32 reason is logged.
    if (!Create(IDD_MAIN, nullptr))
        LOG_ERROR("MAIN_DLG: the start dialog cannot be shown: %s\n", Win32::LastWindowError());
}

MAIN_DLG::~MAIN_DLG()
{
    // The pages, still bound to their objects, hear of their own end.
    DestroyUnbound();
}

void MAIN_DLG::DestroyForShow()
{
    bClosedForShow = true;
    DestroyWindow(hWnd);
}

INT_PTR MAIN_DLG::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog();
        break;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE)
            OnTabChange();
        break;
    case WM_COMMAND:
        // Only commands with notification code 0 (button clicks and menu items) act. Accelerators
        // and other control notifications are ignored.
        if (HIWORD(wParam) != 0)
            break;
        if (LOWORD(wParam) == IDC_EXIT)
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
        else if (LOWORD(wParam) == IDC_ABOUT)
            About.Open(hWnd);
        break;
    case WM_CLOSE:
    case WM_DESTROY:
        // Both messages land here, so a close that is not for the show ends the program even
        // before the window is destroyed.
        if (!bClosedForShow)
            PostQuitMessage(0);
        break;
    default:
        break;
    }
    return 0;
}

void MAIN_DLG::OnInitDialog()
{
    SendMessageA(hWnd, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(LoadIconA(MT_CORE::GetModuleInstance(), MAKEINTRESOURCEA(IDI_PROGRAM))));
    hTab = GetDlgItem(hWnd, IDC_TABS);
    InsertTab(hTab, 0, "Presentation");
    InsertTab(hTab, 1, "Video Settings");
    RECT tabRect{};
    // The first tab's rectangle gives the strip's left edge and bottom. Each page sits 5 pixels
    // below it, at a fixed 560 x 334.
    SendMessageA(hTab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tabRect));
    MainPage.Create(IDD_PRESENTATION, hTab);
    VideoPage.Create(IDD_VIDEO_SETTINGS, hTab);
    MoveWindow(MainPage.hWnd, tabRect.left, tabRect.bottom + 5, kPageWidth, kPageHeight, TRUE);
    MoveWindow(VideoPage.hWnd, tabRect.left, tabRect.bottom + 5, kPageWidth, kPageHeight, TRUE);
    // The pages get the main dialog's handle only after they are created, so nothing they do while
    // being created can use it.
    MainPage.hMainDlg = hWnd;
    VideoPage.hMainDlg = hWnd;
    ShowWindow(MainPage.hWnd, SW_SHOW);
    ShowWindow(VideoPage.hWnd, SW_HIDE);
}

void MAIN_DLG::OnTabChange()
{
    // TCM_GETCURSEL gives -1 when no tab is selected, and then both pages are hidden.
    const LRESULT selected = SendMessageA(hTab, TCM_GETCURSEL, 0, 0);
    ShowWindow(MainPage.hWnd, selected == 0 ? SW_SHOW : SW_HIDE);
    ShowWindow(VideoPage.hWnd, selected == 1 ? SW_SHOW : SW_HIDE);
}

} // namespace GAME
