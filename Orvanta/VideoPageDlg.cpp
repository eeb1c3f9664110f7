/*
 * Runs the video-settings page. Refresh copies the application's settings into the page's fields,
 * and once WM_INITDIALOG marks the controls as existing, FillControls fills the lists, edits and
 * boxes from those fields. DialogProc routes each combo-box selection, edit change and button
 * click to a handler that updates the fields and enables what the screen mode allows. Setting an
 * edit's text also sends EN_CHANGE, so the handlers run while the page fills itself. TakeChoices
 * turns the fields into display settings and a camera aspect, refusing a size below 1.
 */
#include "Orvanta/VideoPageDlg.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "Core/NewBug/NewBug.h"
#include "Core/Strings.h"
#include "GameLIB/GameApplication.h"

namespace GAME {
namespace {

constexpr int IDC_DISPLAY_MODES = 1002;
constexpr int IDC_VSYNC = 1004;
constexpr int IDC_SCREEN_MODE = 1025;
constexpr int IDC_WIDTH = 1019;
constexpr int IDC_HEIGHT = 1022;
constexpr int IDC_ASPECT_16_9 = 1020;
constexpr int IDC_ASPECT_4_3 = 1021;
constexpr int IDC_ASPECT_OTHER = 1001;
constexpr int IDC_MONITORS = 1024;

enum SCREEN_MODE { MODE_WINDOW = 0, MODE_FULLSCREEN = 1, MODE_FULLSCREEN_WINDOW = 2 };

// Whether width / height is 4:3 (single precision, as the settings were always compared); a
// zero height is not.
bool Is43(int32_t width, int32_t height)
{
    // 1.3333334f is 4/3 in single precision: 1024 x 768 matches it, while 711 x 400 (1.7775) does
    // not.
    return height != 0 && std::fabs(float(width) / float(height) - 1.3333334f) < 0.001f;
}

bool SameMode(const RENDER::DISPLAY_MODE& a, const RENDER::DISPLAY_MODE& b)
{
    return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate &&
           a.BitsPerPixel == b.BitsPerPixel;
}

void AddString(HWND list, const std::string& text)
{
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

} // namespace

VIDEO_PAGE_DLG::VIDEO_PAGE_DLG(GAME_APPLICATION& application, const MONITOR_LIST& monitors)
    : pApplication(&application), pMonitors(&monitors)
{
    // No controls exist yet, so bReady is false and Refresh only sets the fields.
    Refresh();
}

void VIDEO_PAGE_DLG::Refresh()
{
    const RENDER::VIDEO_SETTINGS& settings = pApplication->VideoSettings;
    nWidth = settings.nWidth;
    nHeight = settings.nHeight;
    bWindowed = !settings.bFullScreen;
    bFullScreen = settings.bFullScreen;
    bFullScreenWindow = settings.bFullScreenWindow;
    // A full-screen window is neither windowed nor exclusive, so one of the three flags ends up
    // true, matching the screen-mode list.
    if (bFullScreenWindow) {
        bFullScreen = false;
        bWindowed = false;
    }
    bAspect43 = Is43(nWidth, nHeight);
    ChosenMode = pApplication->CurrentDisplayMode;
    bVSync = settings.bVSync;
    if (bReady)
        FillControls();
}

void VIDEO_PAGE_DLG::SetVSyncBox()
{
    SetChecked(IDC_VSYNC, bVSync);
}

INT_PTR VIDEO_PAGE_DLG::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        bReady = true;
        FillControls();
    } else if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        switch (HIWORD(wParam)) {
        case CBN_SELCHANGE:
            OnSelectionChange(id);
            break;
        case EN_CHANGE:
            OnEditChange(id);
            break;
        case BN_CLICKED:
            OnClick(id);
            break;
        default:
            break;
        }
    }
    return 0;
}

void VIDEO_PAGE_DLG::FillControls()
{
    FillModeList();
    FillDisplayModeList();
    // The aspect of the adapter's current mode (a zero width is neither).
    const RENDER::DISPLAY_MODE& current = pApplication->CurrentDisplayMode;
    // Height over width: 768 / 1024 = 0.75 ticks 4:3, while 1080 / 1920 = 0.5625 ticks 16:9.
    const bool current43 =
        current.Width != 0 && std::fabs(double(current.Height) / double(current.Width) - 0.75) < 0.01;
    SetChecked(IDC_ASPECT_4_3, current43);
    SetChecked(IDC_ASPECT_16_9, !current43);
    // Each text notifies EN_CHANGE: the width's recomputes the height unless "Other" is ticked.
    SetDlgItemTextA(hWnd, IDC_WIDTH, std::to_string(nWidth).c_str());
    SetDlgItemTextA(hWnd, IDC_HEIGHT, std::to_string(nHeight).c_str());
    SetVSyncBox();
    // Runs after the boxes are set, since the height edit's state depends on whether Other is
    // ticked.
    EnableForChoice();
    FillMonitorList();
}

void VIDEO_PAGE_DLG::FillModeList()
{
    HWND list = GetDlgItem(hWnd, IDC_SCREEN_MODE);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (const char* mode : {"Window", "Fullscreen", "Window Fullscreen"})
        AddString(list, mode);
    const int selected = bFullScreenWindow ? MODE_FULLSCREEN_WINDOW : bWindowed ? MODE_WINDOW : MODE_FULLSCREEN;
    SendMessageA(list, CB_SETCURSEL, selected, 0);
}

void VIDEO_PAGE_DLG::FillDisplayModeList()
{
    HWND list = GetDlgItem(hWnd, IDC_DISPLAY_MODES);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    ChosenMode = pApplication->CurrentDisplayMode;
    // The texts are made anew: a second fill (after a package is opened) must not list every
    // mode twice, past the end of the application's mode list.
    ModeTexts.clear();
    int selected = -1;
    const std::vector<RENDER::DISPLAY_MODE>& modes = pApplication->DisplayModes;
    for (size_t i = 0; i < modes.size(); ++i) {
        ModeTexts.push_back(
            STRING::Format("[%d x %d] px, %d hz", modes[i].Width, modes[i].Height, modes[i].RefreshRate));
        if (selected < 0 && SameMode(modes[i], ChosenMode))
            selected = int(i);
    }
    // With no match, the first entry is shown selected while ChosenMode stays the adapter's
    // current mode.
    if (selected < 0)
        selected = 0;
    // Added after the loop in the same order, so list indexes match ModeTexts and DisplayModes,
    // which OnSelectionChange relies on.
    for (const std::string& text : ModeTexts)
        AddString(list, text);
    SendMessageA(list, CB_SETCURSEL, selected, 0);
}

void VIDEO_PAGE_DLG::FillMonitorList()
{
    HWND list = GetDlgItem(hWnd, IDC_MONITORS);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    AddString(list, "Multi-monitor");
    AddString(list, "Primary monitor");
    // Index 0 stands for the whole virtual screen and index n for entry n-1 of the monitor list,
    // as TakeChoices reads it; with three monitors the items are Multi-monitor, Primary monitor,
    // Monitor 2, Monitor 3.
    const int count = int(pMonitors->size());
    for (int monitor = 2; monitor <= count; ++monitor)
        AddString(list, STRING::Format("Monitor %d", monitor));
    // With more than one monitor, every fill selects Monitor 2, replacing an earlier choice.
    if (count > 1)
        nMonitor = 2;
    SendMessageA(list, CB_SETCURSEL, nMonitor, 0);
}

void VIDEO_PAGE_DLG::EnableForChoice()
{
    const bool window = !bFullScreen && !bFullScreenWindow;
    // In Window mode the size and aspect controls are enabled and both lists disabled. In
    // Fullscreen only the display-mode list is enabled, and in Window Fullscreen only the monitor
    // list is.
    Enable(IDC_MONITORS, !window && bFullScreenWindow);
    Enable(IDC_DISPLAY_MODES, !window && bFullScreen);
    for (int id : {IDC_WIDTH, IDC_ASPECT_16_9, IDC_ASPECT_4_3, IDC_ASPECT_OTHER})
        Enable(id, window);
    Enable(IDC_HEIGHT, window && IsChecked(IDC_ASPECT_OTHER));
}

void VIDEO_PAGE_DLG::OnSelectionChange(int id)
{
    const int selected = int(SendDlgItemMessageA(hWnd, id, CB_GETCURSEL, 0, 0));
    if (id == IDC_SCREEN_MODE) {
        bWindowed = selected == MODE_WINDOW;
        bFullScreen = selected == MODE_FULLSCREEN;
        bFullScreenWindow = selected == MODE_FULLSCREEN_WINDOW;
        EnableForChoice();
    } else if (id == IDC_MONITORS) {
        nMonitor = selected;
    } else if (id == IDC_DISPLAY_MODES) {
        const std::vector<RENDER::DISPLAY_MODE>& modes = pApplication->DisplayModes;
        // A -1 from an empty selection, or an index past DisplayModes, leaves ChosenMode as it
        // was.
        if (selected >= 0 && size_t(selected) < modes.size())
            ChosenMode = modes[size_t(selected)];
    }
}

void VIDEO_PAGE_DLG::OnEditChange(int id)
{
    if (id != IDC_WIDTH && id != IDC_HEIGHT)
        return;
    // Re-read from the boxes on each change, since FillControls ticks them through SetChecked
    // without going through OnClick.
    bAspect43 = IsChecked(IDC_ASPECT_4_3);
    bAspectOther = IsChecked(IDC_ASPECT_OTHER);
    if (id == IDC_HEIGHT) {
        nHeight = ReadNumber(IDC_HEIGHT);
        return;
    }
    nWidth = ReadNumber(IDC_WIDTH);
    // With 16:9 ticked, a width of 1280 gives a height of 720; with 4:3 it gives 960.
    if (!bAspectOther)
        RecomputeHeight();
}

void VIDEO_PAGE_DLG::OnClick(int id)
{
    switch (id) {
    case IDC_VSYNC:
        bVSync = IsChecked(IDC_VSYNC);
        break;
    case IDC_ASPECT_OTHER:
        bAspect43 = false;
        SetChecked(IDC_ASPECT_16_9, false);
        SetChecked(IDC_ASPECT_4_3, false);
        Enable(IDC_HEIGHT, true);
        bAspectOther = true;
        break;
    case IDC_ASPECT_16_9:
    case IDC_ASPECT_4_3:
        Enable(IDC_HEIGHT, false);
        SetChecked(id == IDC_ASPECT_16_9 ? IDC_ASPECT_4_3 : IDC_ASPECT_16_9, false);
        SetChecked(IDC_ASPECT_OTHER, false);
        bAspectOther = false;
        bAspect43 = IsChecked(IDC_ASPECT_4_3);
        RecomputeHeight();
        break;
    default:
        break;
    }
}

void VIDEO_PAGE_DLG::RecomputeHeight()
{
    // The factors are 3/4 and 9/16, truncated to an integer: a width of 711 gives 399 for 16:9
    // (399.9375) and 533 for 4:3. Setting the text sends EN_CHANGE, which reads the same number
    // back into nHeight.
    nHeight = bAspect43 ? int32_t(float(nWidth) * 3.0f * 0.25f) : int32_t(float(nWidth) * 9.0f * 0.0625f);
    SetDlgItemTextA(hWnd, IDC_HEIGHT, std::to_string(nHeight).c_str());
}

bool VIDEO_PAGE_DLG::IsChecked(int id) const
{
    return SendDlgItemMessageA(hWnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void VIDEO_PAGE_DLG::SetChecked(int id, bool checked)
{
    SendDlgItemMessageA(hWnd, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void VIDEO_PAGE_DLG::Enable(int id, bool enabled)
{
    EnableWindow(GetDlgItem(hWnd, id), enabled ? TRUE : FALSE);
}

int32_t VIDEO_PAGE_DLG::ReadNumber(int id) const
{
    char text[128];
    GetDlgItemTextA(hWnd, id, text, sizeof(text));
    // strtoll skips leading spaces and stops at the first non-digit, so "12px" reads 12 and "abc"
    // reads 0. The value is then clamped to int range, so "99999999999" becomes INT_MAX rather
    // than wrapping.
    const long long number = std::strtoll(text, nullptr, 10);
    return int32_t(number < INT_MIN ? INT_MIN : number > INT_MAX ? INT_MAX : number);
}

bool VIDEO_PAGE_DLG::TakeChoices(RENDER::VIDEO_SETTINGS& settings, float* cameraAspect) const
{
    RENDER::VIDEO_SETTINGS chosen = settings;
    if (chosen.bVSyncChange)
        chosen.bVSync = bVSync;
    chosen.bFullScreen = !bWindowed;
    // For exclusive full screen, the size and refresh rate come from the chosen display mode and
    // the window sits at the origin; bits per pixel keep the settings' value.
    if (!bWindowed && !bFullScreenWindow) {
        chosen.bFullScreenWindow = false;
        chosen.nWindowX = chosen.nWindowY = 0;
        chosen.nWidth = chosen.nWindowWidth = ChosenMode.Width;
        chosen.nHeight = chosen.nWindowHeight = ChosenMode.Height;
        chosen.nRefreshRate = ChosenMode.RefreshRate;
    } else {
        chosen.bFullScreen = false;
        chosen.bFullScreenWindow = bFullScreenWindow;
        chosen.nWidth = chosen.nWindowWidth = nWidth;
        chosen.nHeight = chosen.nWindowHeight = nHeight;
        chosen.nBitsPerPixel = 32;
        chosen.nRefreshRate = 0;
    }
    if (bFullScreenWindow) {
        // 0 is the whole virtual screen, n the n-th monitor; one that is gone (a display
        // unplugged since the list was made) counts as 0.
        RECT area{0, 0, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)};
        // With two monitors, nMonitor 2 takes entry 1's rectangle, while nMonitor 0 or 3 keeps the
        // virtual screen.
        if (nMonitor >= 1 && size_t(nMonitor) <= pMonitors->size())
            area = (*pMonitors)[size_t(nMonitor - 1)].rcMonitor;
        chosen.nWindowX = area.left;
        chosen.nWindowY = area.top;
        // The monitor's rectangle replaces the edits' size, so a full-screen window ignores the
        // typed width and height.
        chosen.nWidth = chosen.nWindowWidth = area.right - area.left;
        chosen.nHeight = chosen.nWindowHeight = area.bottom - area.top;
    }
    // The edits take 0 and negative numbers, and the camera's aspect would divide by the height.
    if (chosen.nWidth < 1 || chosen.nHeight < 1) {
        LOG_ERROR("StartShow: no show in a %d x %d window: width and height must be at least 1\n", chosen.nWidth,
                  chosen.nHeight);
        return false;
    }
    const bool exclusive = !bWindowed && !bFullScreenWindow;
    const float width = float(chosen.nWidth);
    const float height = float(chosen.nHeight);
    // These modes use the true ratio, e.g. 1920 x 1080 gives 1.7777778. A window with a fixed
    // aspect uses the ticked ratio, so 711 x 399 still counts as 16:9.
    if (exclusive || bFullScreenWindow || bAspectOther)
        *cameraAspect = width / height;
    else
        *cameraAspect = bAspect43 ? 1.3333334f : 1.7777778f;
    settings = chosen;
    return true;
}

} // namespace GAME
