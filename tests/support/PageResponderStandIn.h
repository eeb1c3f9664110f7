// A stand-in for the presentation application as the start dialog's presentation page sees it
// (GAME::MAIN_PAGE_RESPONDER), until the application itself exists. OnOpen opens the package in
// the application's file access and refreshes the video page, as the application's OnOpen ends;
// StartShow takes the video page's choices into a copy of the display settings (kept for the
// test), starts the application's renderer (headless: the application has no window) and deletes
// the dialog, so that the message loop begins to draw frames.
//
//   TESTS::PAGE_RESPONDER_STAND_IN responder(application);
//   responder.Dialog = std::make_unique<GAME::MAIN_DLG>(application, monitors);
//   responder.Dialog->MainPage.pResponder = &responder;   // pStartDlg follows Dialog
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Orvanta/MainDlg.h"
#include "Orvanta/PageResponders.h"
#include "Render/VideoSettings.h"

namespace GAME {
class GAME_APPLICATION;
}

namespace TESTS {

class PAGE_RESPONDER_STAND_IN : public GAME::MAIN_PAGE_RESPONDER {
public:
    explicit PAGE_RESPONDER_STAND_IN(GAME::GAME_APPLICATION& application);
    // Deletes a dialog still there and clears pStartDlg.
    ~PAGE_RESPONDER_STAND_IN() override;

    // Makes the start dialog with this as its page's responder; pStartDlg is set to it.
    void OpenDialog(const MONITOR_LIST& monitors);

    void OnOpen(const std::string& path) override;
    void StartShow(int32_t quality) override;

    GAME::GAME_APPLICATION& Application;
    std::unique_ptr<GAME::MAIN_DLG> Dialog;
    std::vector<std::string> Opened;     // the paths OnOpen received
    std::vector<int32_t> Started;        // the quality of every StartShow that started a show
    int Refused = 0;                     // StartShow calls whose choices were refused
    RENDER::VIDEO_SETTINGS ShowSettings; // the display settings of the show started
    float fCameraAspect = 0.0f;
};

} // namespace TESTS
