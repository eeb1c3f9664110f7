/*
 * Records what the start dialog's presentation page asks of the application and carries it out on
 * the real application object. The dialog is owned here, and pStartDlg mirrors it: it is set when
 * the dialog is made and cleared whenever the dialog is deleted.
 */
#include "support/PageResponderStandIn.h"

#include "GameLIB/GameApplication.h"
#include "Orvanta/MessageLoop.h"

namespace TESTS {

PAGE_RESPONDER_STAND_IN::PAGE_RESPONDER_STAND_IN(GAME::GAME_APPLICATION& application) : Application(application) {}

PAGE_RESPONDER_STAND_IN::~PAGE_RESPONDER_STAND_IN()
{
    Dialog.reset();
    pStartDlg = nullptr;
}

void PAGE_RESPONDER_STAND_IN::OpenDialog(const MONITOR_LIST& monitors)
{
    Dialog = std::make_unique<GAME::MAIN_DLG>(Application, monitors);
    Dialog->MainPage.pResponder = this;
    pStartDlg = Dialog.get();
}

void PAGE_RESPONDER_STAND_IN::OnOpen(const std::string& path)
{
    Opened.push_back(path);
    Application.Root.OpenPackage(path);
    if (Dialog) {
        Dialog->VideoPage.Refresh();
        Dialog->VideoPage.SetVSyncBox();
    }
}

void PAGE_RESPONDER_STAND_IN::StartShow(int32_t quality)
{
    RENDER::VIDEO_SETTINGS settings = Application.VideoSettings;
    float aspect = 0.0f;
    // Without a dialog, the application's own settings are kept and the aspect stays 0. Refused
    // choices leave Started, ShowSettings and the application untouched.
    if (Dialog && !Dialog->VideoPage.TakeChoices(settings, &aspect)) {
        ++Refused;
        return;
    }
    Started.push_back(quality);
    ShowSettings = settings;
    fCameraAspect = aspect;
    Application.Initialize();
    if (Dialog) {
        Dialog->DestroyForShow();
        Dialog.reset();
        pStartDlg = nullptr;
    }
}

} // namespace TESTS
