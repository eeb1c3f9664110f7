// GAME::MAIN_DLG: the start dialog (resource 102), "Velmora Player": a tab control with the
// "Presentation" and "Video Settings" pages, and "Help", "About" and "Exit". It lets the user
// pick a package, see its preview, choose the display and start the show. While it exists the
// message loop draws no frames; closing it in any way but for the show ends the program.
//
//   pStartDlg = new GAME::MAIN_DLG(application, monitors);  // shown at once
//   pStartDlg->MainPage.pResponder = &application;          // "Show" calls StartShow
//   ... StartShow: VideoPage.TakeChoices, then DestroyForShow and delete ...
#pragma once

#include "GameLIB/Window/BaseDlg.h"
#include "Orvanta/AboutDlg.h"
#include "Orvanta/MainPageDlg.h"
#include "Orvanta/Startup.h"
#include "Orvanta/VideoPageDlg.h"

namespace GAME {

class GAME_APPLICATION;

class MAIN_DLG : public MT_CORE::BASE_DLG {
public:
    // Builds the pages and the About box, then the dialog, which makes the pages while it
    // starts. Without a display there is no dialog (hWnd stays null; the reason is logged).
    MAIN_DLG(GAME_APPLICATION& application, const MONITOR_LIST& monitors);
    // A dialog still shown goes without ending the program (the program is ending already).
    ~MAIN_DLG() override;

    INT_PTR DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The show starts: the window goes, and its destruction does not end the program.
    void DestroyForShow();

    bool bClosedForShow = false;
    HWND hTab = nullptr; // the tab control
    MAIN_PAGE_DLG MainPage;
    VIDEO_PAGE_DLG VideoPage;
    ABOUT_DLG About;

private:
    void OnInitDialog();
    void OnTabChange();
};

} // namespace GAME
