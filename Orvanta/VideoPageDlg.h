// GAME::VIDEO_PAGE_DLG: the "Video Settings" page of the start dialog (resource 104): the display
// mode for exclusive full screen, the screen mode ("Window", "Fullscreen", "Window Fullscreen"),
// vertical sync, the window size with its aspect boxes, and the monitor of a full-screen window.
// Refresh copies the application's display settings into the page; TakeChoices is the other
// way, when the show starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GameLIB/Window/BaseDlg.h"
#include "Orvanta/Startup.h"
#include "Render/RenderInterface.h"
#include "Render/VideoSettings.h"

namespace GAME {

class GAME_APPLICATION;

class VIDEO_PAGE_DLG : public MT_CORE::BASE_DLG {
public:
    // Refreshes the page from the application (no controls yet).
    VIDEO_PAGE_DLG(GAME_APPLICATION& application, const MONITOR_LIST& monitors);

    INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // Copies the application's display settings (mode size, screen mode, vertical sync), the
    // 4:3 test of that size and the adapter's current mode into the page, then fills the
    // controls when they exist.
    void Refresh();
    // Checks the VSync box from bVSync.
    void SetVSyncBox();
    // The show's display settings from the page's choices: vertical sync (when the settings let
    // the dialog change it), exclusive full screen in the chosen display mode, or a window or
    // full-screen window of the chosen size or monitor (0: the whole virtual screen; a monitor
    // that is no longer in the list: the same), and the camera's aspect for it. False, with a
    // line in the log and the settings untouched, when the chosen width or height is below 1.
    bool TakeChoices(RENDER::VIDEO_SETTINGS& settings, float* cameraAspect) const;

    GAME_APPLICATION* pApplication;
    std::vector<std::string> ModeTexts; // the texts of the display-mode list
    HWND hMainDlg = nullptr;
    int32_t nWidth = 711; // the window size chosen
    int32_t nHeight = 400;
    int32_t nMonitor = 1; // the index chosen in the monitor list
    bool bWindowed = false;
    bool bAspect43 = false;    // "4/3" is ticked
    bool bAspectOther = false; // "Other" is ticked: the height is free
    bool bReady = false;       // the controls exist
    bool bFullScreenWindow = false;
    bool bFullScreen = false;
    RENDER::DISPLAY_MODE ChosenMode; // the display mode for exclusive full screen
    bool bVideoTextures = true;
    bool bVSync = true;

private:
    void FillControls();
    void FillModeList();
    void FillDisplayModeList();
    void FillMonitorList();
    // The controls that the screen mode allows are enabled, the others disabled.
    void EnableForChoice();
    void OnSelectionChange(int id);
    void OnEditChange(int id);
    void OnClick(int id);
    // nHeight from nWidth by the ticked aspect, shown in the height edit.
    void RecomputeHeight();
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);
    void Enable(int id, bool enabled);
    // The edit's number as atoi reads it, without overflowing.
    int32_t ReadNumber(int id) const;

    const MONITOR_LIST* pMonitors;
};

} // namespace GAME
